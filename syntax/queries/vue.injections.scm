; HTML-like rules first, each vetoed by a lang attribute so that an element
; with one is injected once, by the lang rule.
((style_element
  (start_tag) @_start
  (raw_text) @injection.content)
  (#not-match? @_start "\\slang\\s*=")
  (#not-match? @_start "\\stype\\s*=")
  (#set! injection.language "css"))

((style_element
  (start_tag) @_start
  (raw_text) @injection.content)
  (#not-match? @_start "\\slang\\s*=")
  (#match? @_start "\\stype\\s*=\\s*[\"']?text/css")
  (#set! injection.language "css"))

((script_element
  (start_tag) @_start
  (raw_text) @injection.content)
  (#not-match? @_start "\\slang\\s*=")
  (#not-match? @_start "\\stype\\s*=")
  (#set! injection.language "javascript"))

((script_element
  (start_tag) @_start
  (raw_text) @injection.content)
  (#not-match? @_start "\\slang\\s*=")
  (#match? @_start "\\stype\\s*=\\s*[\"']?(text/javascript|application/javascript|text/ecmascript|application/ecmascript|module)")
  (#set! injection.language "javascript"))

((element
  (start_tag
    (tag_name) @_tag
    (attribute
      (attribute_name) @_name
      (quoted_attribute_value (attribute_value) @injection.content))))
  (#eq? @_tag "input")
  (#eq? @_name "pattern")
  (#set! injection.language "regex"))

((attribute
  (attribute_name) @_name
  (quoted_attribute_value (attribute_value) @injection.content))
  (#match? @_name "^on[a-z]+$")
  (#set! injection.language "javascript"))

; Interpolations and directive values are typescript, except a bare
; identifier path.
((interpolation (raw_text) @injection.content)
  (#not-match? @injection.content "^\\s*[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*\\s*$")
  (#set! injection.language "typescript"))

((directive_attribute
  [(attribute_value) @injection.content
   (quoted_attribute_value (attribute_value) @injection.content)])
  (#not-match? @injection.content "^\\s*[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*\\s*$")
  (#set! injection.language "typescript"))
