; An ordinary target is a function; directives (.PHONY) and pattern targets
; (%.o) keep the published captures.
((targets (word) @function)
  (#not-match? @function "^[.]|[%*?]"))
