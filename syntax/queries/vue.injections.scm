; A script element is javascript unless its lang attribute names another
; language; style elements are css unless their lang says otherwise.
((script_element
  (start_tag) @_no_lang
  (raw_text) @injection.content)
  (#not-match? @_no_lang "lang=")
  (#set! injection.language "javascript"))

((script_element
  (start_tag
    (attribute
      (attribute_name) @_lang
      (quoted_attribute_value (attribute_value) @injection.language)))
  (raw_text) @injection.content)
  (#eq? @_lang "lang"))

((style_element
  (start_tag) @_no_lang
  (raw_text) @injection.content)
  (#not-match? @_no_lang "lang=")
  (#set! injection.language "css"))

((style_element
  (start_tag
    (attribute
      (attribute_name) @_lang
      (quoted_attribute_value (attribute_value) @injection.language)))
  (raw_text) @injection.content)
  (#eq? @_lang "lang"))

; An interpolation holding more than a property path is typescript.
((interpolation (raw_text) @injection.content)
  (#not-match? @injection.content "^\\s*[A-Za-z_$][A-Za-z0-9_$.]*\\s*$")
  (#set! injection.language "typescript"))

((directive_attribute
  (quoted_attribute_value (attribute_value) @injection.content))
  (#set! injection.language "javascript"))
