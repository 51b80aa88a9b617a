// The now-playing line's template: the common core of the player's own title formatting. `%name%` is
// a field; `[...]` is kept only when a field inside it was found (its text is not empty); `$if`,
// `$if2`, `$if3`, `$upper`, `$lower`, `$cut` and `$filepart` are functions; `'...'` is literal text,
// `''` one apostrophe, `%%` one `%`, `$$` one `$`. Outside a function's arguments `(`, `)` and `,`
// are plain text. It knows nothing of the player: fields come from whoever asks for the line.
#pragma once

#include <windows.h>

#include <cstddef>

// Sections and functions inside one another, at most.
constexpr int TEMPLATE_DEPTH_MAX = 16;
// A field name: 1 to 63 ASCII letters, digits and underscores, without regard to case.
constexpr size_t FIELD_NAME_MAX = 63;
// The line as it is built; what would not fit is dropped.
constexpr size_t LINE_UNITS = 4096;

// Where reading a bad template stopped, and why.
struct TemplateError {
    size_t at;       // units from the template's start
    const char* why; // null for a good template
};

// Whether `text` (`n` units) is a template that can be filled in; nothing is asked of the fields.
bool CheckTemplate(const WCHAR* text, size_t n, TemplateError& error);

// The text of the field `name` (lower-case ASCII, zero-terminated), zero-terminated; null or empty
// when the track has none.
using FieldText = const WCHAR* (*)(void* context, const char* name);

// Fills in the checked template `text`, asking `field` for each field the line needs, once for each
// time it is met; `out` gets the line with its zero. Answers its length.
size_t FillTemplate(const WCHAR* text, size_t n, FieldText field, void* context, WCHAR (&out)[LINE_UNITS]);
