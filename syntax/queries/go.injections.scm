; The pattern argument of the regexp package's matching and compiling
; functions is a regular expression.
((call_expression
  function: (selector_expression field: (field_identifier) @_function)
  arguments: (argument_list
    .
    [(raw_string_literal (raw_string_literal_content) @injection.content)
     (interpreted_string_literal (interpreted_string_literal_content) @injection.content)]))
  (#any-of? @_function "Match" "MatchReader" "MatchString" "Compile" "CompilePOSIX" "MustCompile" "MustCompilePOSIX")
  (#set! injection.language "regex"))

; Comments are comments (no grammar here).
((comment) @injection.content
  (#set! injection.language "comment"))
