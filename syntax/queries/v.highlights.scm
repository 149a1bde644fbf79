; V.
(identifier) @variable
(field_identifier) @property
(type_identifier) @type
(module_identifier) @namespace
(comment) @comment
[(interpreted_string_literal) (raw_string_literal) (c_string_literal) (rune_literal)] @string
(escape_sequence) @string.escape
[(int_literal) (float_literal) (imaginary_literal)] @number
(function_declaration name: (identifier) @function)
(call_expression function: (identifier) @function.call)
["as" "asm" "assert" "chan" "const" "defer" "enum" "fn" "go" "goto" "import" "interface" "is" "lock"
 "module" "mut" "pub" "rlock" "select" "sql" "struct" "type" "unsafe" "__global"] @keyword
["break" "continue" "else" "for" "if" "in" "match" "or" "return"] @keyword.control
[(true) (false)] @boolean
(none) @constant.builtin
["(" ")" "[" "]" "{" "}"] @punctuation.bracket
["." "," ":" ";"] @punctuation.delimiter
