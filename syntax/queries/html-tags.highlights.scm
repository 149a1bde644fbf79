; The markup rules shared by HTML, Vue and Svelte.
(tag_name) @tag
(erroneous_end_tag_name) @tag.error
(attribute_name) @attribute
(attribute_value) @string
(comment) @comment
["<" ">" "</" "/>"] @punctuation.bracket
