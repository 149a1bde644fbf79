; HCL and Terraform.
(identifier) @variable
(attribute (identifier) @property)
(block (identifier) @type)
(function_call (identifier) @function)
(get_attr (identifier) @property)
(object_elem key: (expression (variable_expr (identifier) @property)))
[(string_lit) (quoted_template) (heredoc_template)] @string
(template_literal) @string
[(heredoc_start) (heredoc_identifier)] @punctuation.delimiter
[(template_interpolation_start) (template_interpolation_end)
 (template_directive_start) (template_directive_end)] @punctuation.special
(numeric_lit) @number
(bool_lit) @boolean
(null_lit) @constant.builtin
(comment) @comment
["for" "in" "if" "else" "endif" "endfor"] @keyword.control
["(" ")" "[" "]" "{" "}"] @punctuation.bracket
["." ".*" "," "[*]"] @punctuation.delimiter
["!" "*" "/" "%" "+" "-" ">" ">=" "<" "<=" "==" "!=" "&&" "||" "?" ":" "=" "=>"] @operator
(ellipsis) @punctuation.special
((variable_expr (identifier) @variable.builtin)
  (#any-of? @variable.builtin "var" "local" "module" "data" "path" "each" "count" "self" "terraform"))
