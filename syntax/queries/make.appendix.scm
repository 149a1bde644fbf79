; An ordinary target is a function; .PHONY and pattern targets keep the
; published captures.
((targets (word) @function)
  (#not-match? @function "^\\.")
  (#not-match? @function "%"))
