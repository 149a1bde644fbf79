; Svelte components: the HTML rules, then the template syntax.
(tag_name) @tag
(erroneous_end_tag_name) @tag.error
(doctype) @constant
(attribute_name) @attribute
(attribute_value) @string
(comment) @comment
["<" ">" "</" "/>"] @punctuation.bracket
["as" "key" "html" "snippet" "render" "const"] @keyword
["if" "else" "else if" "then"] @keyword.conditional
"each" @keyword.repeat
["await" "then"] @keyword.coroutine
"catch" @keyword.exception
"debug" @keyword.debug
(snippet_name) @function
["{" "}"] @punctuation.bracket
["#" ":" "/" "@"] @tag.delimiter
