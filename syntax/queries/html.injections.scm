; A script is javascript unless its type names a template, data or another
; markup; the test reads the whole start tag, since a pattern on one
; attribute would still match through the tag's other attributes.
((script_element
  (start_tag) @_start
  (raw_text) @injection.content)
  (#not-match? @_start "type\\s*=\\s*[\"']?(text/template|text/x-|text/html|application/json|application/ld\\+json|importmap|speculationrules)")
  (#set! injection.language "javascript"))

((script_element
  (start_tag) @_start
  (raw_text) @injection.content)
  (#match? @_start "type\\s*=\\s*[\"']?(application/json|application/ld\\+json|importmap|speculationrules)")
  (#set! injection.language "json"))

((style_element
  (raw_text) @injection.content)
  (#set! injection.language "css"))

((attribute
  (attribute_name) @_name
  (quoted_attribute_value (attribute_value) @injection.content))
  (#match? @_name "^style$")
  (#set! injection.language "css"))

((attribute
  (attribute_name) @_name
  (quoted_attribute_value (attribute_value) @injection.content))
  (#match? @_name "^on[a-z]+$")
  (#set! injection.language "javascript"))
