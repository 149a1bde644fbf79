; HTML: the shared markup rules, then the doctype.
(doctype) @constant
