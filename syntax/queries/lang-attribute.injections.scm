; A script or style element with a lang attribute, quoted or not, takes its
; language from it (shared by Vue and Svelte).
([(script_element
   (start_tag
     (attribute
       (attribute_name) @_lang
       [(attribute_value) @injection.language
        (quoted_attribute_value (attribute_value) @injection.language)]))
   (raw_text) @injection.content)
  (style_element
   (start_tag
     (attribute
       (attribute_name) @_lang
       [(attribute_value) @injection.language
        (quoted_attribute_value (attribute_value) @injection.language)]))
   (raw_text) @injection.content)]
  (#eq? @_lang "lang"))
