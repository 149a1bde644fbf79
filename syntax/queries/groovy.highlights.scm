; Groovy and Gradle scripts.
(identifier) @variable
(comment) @comment
(groovy_doc) @comment.doc
(shebang) @keyword
(string) @string
(string_content) @string
(escape_sequence) @string.escape
(interpolation) @embedded
(number_literal) @number
(boolean_literal) @boolean
(null) @constant.builtin
(builtintype) @type.builtin
(access_modifier) @keyword
(modifier) @keyword
(function_call function: (identifier) @function)
(juxt_function_call function: (identifier) @function)
(function_definition function: (identifier) @function)
(function_declaration function: (identifier) @function)
(class_definition name: (identifier) @type)
(parameter name: (identifier) @variable.parameter)
(label) @label
["as" "assert" "case" "catch" "class" "def" "default" "do" "else" "extends" "final" "finally" "for" "if"
 "import" "in" "instanceof" "interface" "new" "package" "pipeline" "return" "static" "switch"
 "synchronized" "try" "while"] @keyword
(break) @keyword.control
(continue) @keyword.control
"this" @variable.builtin
["(" ")" "[" "]" "{" "}"] @punctuation.bracket
["," "." ":"] @punctuation.delimiter
