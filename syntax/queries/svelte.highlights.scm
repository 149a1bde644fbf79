; Svelte components: after the shared markup rules, the template syntax.
(doctype) @constant
["as" "key" "html" "snippet" "render" "const"] @keyword
["if" "else" "else if" "then"] @keyword.conditional
"each" @keyword.repeat
["await" "then"] @keyword.coroutine
"catch" @keyword.exception
"debug" @keyword.debug
(snippet_name) @function
["{" "}"] @punctuation.bracket
["#" ":" "/" "@"] @tag.delimiter
