; JSON and JSON with comments.
(comment) @comment
(document (string) @string)
(pair key: (string) @property.json_key)
(pair value: (string) @string)
(array (string) @string)
(escape_sequence) @string.escape
(number) @number
[(true) (false)] @boolean
(null) @constant.builtin
["," ":"] @punctuation.delimiter
["{" "}" "[" "]"] @punctuation.bracket
