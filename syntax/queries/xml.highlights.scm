; XML documents and their declarations.
(Comment) @comment
(XMLDecl) @preproc
(PI) @preproc
(doctypedecl) @keyword
[(STag) (ETag) (EmptyElemTag)] @none
(STag (Name) @tag)
(ETag (Name) @tag)
(EmptyElemTag (Name) @tag)
(Attribute (Name) @attribute)
(AttValue) @string
[(EntityRef) (CharRef)] @string.escape
(CDSect) @text.literal
["<" ">" "</" "/>" "<?" "?>"] @punctuation.bracket
"=" @punctuation.delimiter
