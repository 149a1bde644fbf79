; Vue single-file components: the template's markup; script and style are
; injected.
(comment) @comment
(tag_name) @tag
(attribute_name) @attribute
(directive_name) @keyword
(directive_argument) @attribute
(directive_modifier) @attribute
[(attribute_value) (quoted_attribute_value)] @string
(text) @none
["<" ">" "</" "/>"] @punctuation.bracket
["{{" "}}"] @punctuation.special
"=" @punctuation.delimiter
