; Vue single-file components: after the shared markup rules, the template
; syntax (this grammar has no node for a directive's value, so its value is a
; variable).
["[" "]"] @punctuation.bracket
[":" "." "{{" "}}"] @punctuation.special
(directive_dynamic_argument_value) @variable
(directive_name) @attribute
(directive_argument) @variable.member
(directive_attribute (quoted_attribute_value (attribute_value) @variable))
(directive_attribute (attribute_value) @variable)
(directive_modifier) @function.method
