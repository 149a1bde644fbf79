; Script and style elements without a lang attribute are javascript and
; css; with one, the attribute names the language.
((script_element
  (start_tag) @_start
  (raw_text) @injection.content)
  (#not-match? @_start "\\slang\\s*=")
  (#set! injection.language "javascript"))

((style_element
  (start_tag) @_start
  (raw_text) @injection.content)
  (#not-match? @_start "\\slang\\s*=")
  (#set! injection.language "css"))

; Template expressions are javascript, except a bare identifier path, so an
; ordinary list render does not make one injection per row.
((svelte_raw_text) @injection.content
  (#not-match? @injection.content "^\\s*[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*\\s*$")
  (#set! injection.language "javascript"))
