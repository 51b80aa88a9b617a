/*
 * Reads a title template by recursive descent and builds the line from it in the same pass.
 * Sequence reads text up to the template's end, a section's `]` or an argument's `,` or `)`,
 * handing `%` to Field, `$` to FunctionCall and Call, and `[` to a nested Sequence. Each step
 * answers whether it met a field whose text was not empty, and that flag decides which sections
 * and branches stay. All steps share one Reader: the position in the template, the first error,
 * and the line so far, which is cut back to an earlier length to drop text already written.
 * CheckTemplate reads with live false, so no field is asked and nothing is written; FillTemplate
 * reads live.
 */
#include "title_format.h"

#include <cstring>

#include "text.h"

namespace {

// Where a Sequence stops: only Section consumes its closer, while Argument leaves the `,` or `)`
// for NextArgument.
enum class Until {
    End,      // the template's end
    Section,  // the `]` of a section
    Argument, // the `,` or `)` after a function's argument
};

enum class Function { If, If2, If3, Upper, Lower, Cut, FilePart };

struct FunctionName {
    const char* name;
    Function function;
};
// The letters after `$` are lower-cased before they are compared, so `$IF(` calls If.
const FunctionName FUNCTIONS[] = {{"if", Function::If},       {"if2", Function::If2},     {"if3", Function::If3},
                                  {"upper", Function::Upper}, {"lower", Function::Lower}, {"cut", Function::Cut},
                                  {"filepart", Function::FilePart}};

// One reading of the template. Every reading checks it; a live one also asks the fields and writes
// the line, while a reading that is not live passes over what the line does not show.
struct Reader {
    const WCHAR* text;
    size_t n;
    size_t at;
    TemplateError* error;
    FieldText field;
    void* context;
    WCHAR* out;
    // Put never lets length pass LINE_UNITS - 1, which leaves room for FillTemplate's zero; a
    // rollback sets length back to an earlier value.
    size_t length;
};

bool Failed(const Reader& r)
{
    return r.error->why != nullptr;
}

// Only the first failure is kept, so the checks that run as outer readers unwind, such as an
// argument count, cannot overwrite where reading first went wrong.
void Fail(Reader& r, size_t at, const char* why)
{
    if (!Failed(r))
        *r.error = {at, why};
}

bool NameUnit(WCHAR c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char LowerAscii(WCHAR c)
{
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

void Put(Reader& r, const WCHAR* text, size_t n)
{
    for (size_t i = 0; i < n && r.length < LINE_UNITS - 1; ++i)
        r.out[r.length++] = text[i];
}

// Characters, not units: a surrogate pair is one.
size_t UnitsOfCharacters(const WCHAR* text, size_t n, size_t characters)
{
    size_t i = 0;
    // For `a`, U+1F600 as D83D DE00, then `b`, and 2 characters, the loop adds 1 and then 2 and
    // answers 3; a high surrogate without its low one counts as one character.
    for (; i < n && characters > 0; --characters)
        i += text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF ? 2 : 1;
    return i;
}

// Out of line: inlined into the recursion, its buffer would stand in every level of it.
__attribute__((noinline)) void MapCase(Reader& r, size_t from, DWORD flags)
{
    size_t n = r.length - from;
    if (n == 0)
        return;
    // The argument's text is copied out so the mapping reads from one buffer and writes to
    // another; the copy also puts the text back when LCMapStringW answers 0.
    WCHAR original[LINE_UNITS];
    std::memcpy(original, r.out + from, n * sizeof(WCHAR));
    // The case of a letter never takes more units than the letter: what does not fit stays as it was.
    if (LCMapStringW(LOCALE_INVARIANT, flags, original, static_cast<int>(n), r.out + from, static_cast<int>(n)) <= 0)
        std::memcpy(r.out + from, original, n * sizeof(WCHAR));
}

// After the last «\» or «/», without what follows the last «.».
void FilePart(Reader& r, size_t from)
{
    // For the argument `C:\music\a.b.mp3`, start is on `a` and end on the last `.`, so the line
    // keeps `a.b`; a last part with no `.` is kept whole.
    size_t start = from + AfterLastSlash(r.out + from, r.length - from);
    size_t end = r.length;
    for (size_t i = start; i < r.length; ++i)
        if (r.out[i] == '.')
            end = i;
    std::memmove(r.out + from, r.out + start, (end - start) * sizeof(WCHAR));
    r.length = from + (end - start);
}

bool Sequence(Reader& r, Until until, size_t opened, int depth, bool live);

// `%name%`, with `at` on its first `%`.
bool Field(Reader& r, bool live)
{
    // Sequence reads `%%` as one `%`, so the name here is never empty: the next unit is a name
    // unit, a unit that fails, or the end, which fails as unclosed.
    size_t start = r.at++;
    char name[FIELD_NAME_MAX + 1];
    size_t length = 0;
    while (r.at < r.n && r.text[r.at] != '%') {
        if (!NameUnit(r.text[r.at]) || length == FIELD_NAME_MAX) {
            Fail(r, r.at, "a field name is 1 to 63 ASCII letters, digits and underscores");
            return false;
        }
        name[length++] = LowerAscii(r.text[r.at++]);
    }
    if (r.at == r.n) {
        Fail(r, start, "a % that is not closed");
        return false;
    }
    ++r.at;
    name[length] = '\0';
    // A reading that is not live stops once the name is checked, so CheckTemplate never calls
    // `field`, which it leaves null.
    if (!live)
        return false;
    const WCHAR* text = r.field(r.context, name);
    size_t units = 0;
    while (text != nullptr && text[units] != 0)
        ++units;
    Put(r, text, units);
    // A null or empty answer counts as not found, which lets an enclosing section or $if drop its
    // text.
    return units > 0;
}

// One argument, up to its `,` or `)`; answers whether it held a found field.
bool Argument(Reader& r, size_t opened, int depth, bool live)
{
    return Sequence(r, Until::Argument, opened, depth, live);
}

// What stands after an argument: true for `,` (consumed), false for `)` (consumed) or a failure.
bool NextArgument(Reader& r)
{
    // Unless reading failed, the argument's Sequence stopped only on a `,` or `)` before the end,
    // so `at` is in range here.
    if (Failed(r))
        return false;
    return r.text[r.at++] == ',';
}

// $cut's count: blanks, a whole number, blanks, up to the `)`.
bool CutCount(Reader& r, size_t& count)
{
    size_t start = r.at;
    while (r.at < r.n && r.text[r.at] == ' ')
        ++r.at;
    size_t digits = 0;
    count = 0;
    // Digits past the limit are still read but stop adding, so the count cannot overflow: `123456`
    // gives 1, 12, 123, 1234, 12345 and stays at 12345, which keeps the whole argument.
    for (; r.at < r.n && r.text[r.at] >= '0' && r.text[r.at] <= '9'; ++r.at, ++digits)
        if (count < LINE_UNITS)
            count = count * 10 + static_cast<size_t>(r.text[r.at] - '0');
    while (r.at < r.n && r.text[r.at] == ' ')
        ++r.at;
    if (digits == 0 || r.at == r.n || r.text[r.at] != ')') {
        Fail(r, start, "$cut's count is not a whole number");
        return false;
    }
    ++r.at;
    return true;
}

// The arguments of `function`, with `at` just past its `(`.
bool Call(Reader& r, Function function, size_t opened, int depth, bool live)
{
    // The line's length before the first argument: the start of the text that $cut, $upper, $lower
    // and $filepart act on, and what $if cuts its condition back to.
    size_t mark = r.length;
    int arguments = 0;
    bool found = false;
    bool more = true;
    switch (function) {
    case Function::If: {
        bool condition = Argument(r, opened, depth, live);
        // The condition is read live, but only whether it found a field counts; its text is
        // dropped.
        r.length = mark;
        found = condition;
        more = NextArgument(r);
        ++arguments;
        for (int branch = 0; more && branch < 2; ++branch) {
            // Branch 0 is live only when the condition found a field, branch 1 only when it did
            // not; the other is still read, not live, so it is checked and writes nothing.
            // `$if(%a%,x,y)` with `a` empty writes `y`.
            found |= Argument(r, opened, depth, live && condition == (branch == 0));
            more = NextArgument(r);
            ++arguments;
        }
        // A `more` still true after two branches means a fourth argument follows; fewer than 2
        // arguments means `$if(x)`.
        if (!Failed(r) && (more || arguments < 2))
            Fail(r, opened, "$if takes 2 or 3 arguments");
        break;
    }
    case Function::If2:
    case Function::If3: {
        // The first argument that holds a found field; the last when none does.
        bool taken = false;
        // An argument that is not taken is cut back to where it began, and once one is taken the
        // rest are read not live: `$if2(%a%,none)` with `a` empty drops the first and keeps
        // `none`, the last.
        while (more && !Failed(r)) {
            size_t at = r.length;
            bool held = Argument(r, opened, depth, live && !taken);
            more = NextArgument(r);
            ++arguments;
            if (taken)
                continue;
            if (held || !more)
                taken = true;
            else
                r.length = at;
            found |= held;
        }
        if (!Failed(r) && (function == Function::If2 ? arguments != 2 : arguments < 2))
            Fail(r, opened, function == Function::If2 ? "$if2 takes 2 arguments" : "$if3 takes 2 arguments or more");
        break;
    }
    case Function::Cut: {
        found = Argument(r, opened, depth, live);
        size_t count = 0;
        // `$cut(x)` ends on `)`, so NextArgument answers false; after a failure inside the
        // argument this Fail keeps the earlier error.
        if (!NextArgument(r)) {
            Fail(r, opened, "$cut takes 2 arguments");
            break;
        }
        if (!CutCount(r, count))
            break;
        // The count is taken in characters of the argument's own text, from `mark`.
        if (live)
            r.length = mark + UnitsOfCharacters(r.out + mark, r.length - mark, count);
        return found;
    }
    default:
        // $upper, $lower and $filepart change their text only when live; a `,` where the `)`
        // should be fails.
        found = Argument(r, opened, depth, live);
        if (NextArgument(r))
            Fail(r, opened, "this function takes 1 argument");
        if (live && function == Function::Upper)
            MapCase(r, mark, LCMAP_UPPERCASE);
        else if (live && function == Function::Lower)
            MapCase(r, mark, LCMAP_LOWERCASE);
        else if (live && function == Function::FilePart)
            FilePart(r, mark);
        break;
    }
    return found;
}

// `$name(...)`, with `at` on the `$`.
bool FunctionCall(Reader& r, int depth, bool live)
{
    size_t start = r.at++;
    size_t nameStart = r.at;
    while (r.at < r.n && NameUnit(r.text[r.at]))
        ++r.at;
    size_t length = r.at - nameStart;
    const FunctionName* known = nullptr;
    // The names all differ, so at most one matches.
    for (const FunctionName& f : FUNCTIONS) {
        bool same = std::strlen(f.name) == length;
        for (size_t i = 0; same && i < length; ++i)
            same = LowerAscii(r.text[nameStart + i]) == f.name[i];
        if (same)
            known = &f;
    }
    if (known == nullptr || r.at == r.n || r.text[r.at] != '(') {
        Fail(r, start, "a $ that is not $$ nor one of $if $if2 $if3 $upper $lower $cut $filepart followed by (");
        return false;
    }
    // `depth` counts the sections and calls around this one; the call itself is read at depth + 1,
    // so at most 16 levels nest.
    if (depth == TEMPLATE_DEPTH_MAX) {
        Fail(r, start, "sections and functions are nested deeper than 16");
        return false;
    }
    ++r.at;
    return Call(r, known->function, start, depth + 1, live);
}

// Reads text until `until`, writing literals only when live; answers whether any field met here,
// directly, inside a kept section or inside a function, had text.
bool Sequence(Reader& r, Until until, size_t opened, int depth, bool live)
{
    bool found = false;
    while (!Failed(r)) {
        if (r.at == r.n) {
            if (until == Until::Section)
                Fail(r, opened, "a [ that is not closed");
            else if (until == Until::Argument)
                Fail(r, opened, "a function's arguments that are not closed with )");
            return found;
        }
        WCHAR c = r.text[r.at];
        // At the template's end `next` is 0, which matches none of the doubled marks.
        WCHAR next = r.at + 1 < r.n ? r.text[r.at + 1] : 0;
        if (c == ']') {
            if (until != Until::Section) {
                Fail(r, r.at, "a ] with nothing to close");
                return found;
            }
            ++r.at;
            return found;
        }
        // Inside an argument `,` and `)` end it unread; elsewhere they, like `(`, are plain text.
        if (until == Until::Argument && (c == ',' || c == ')'))
            return found;
        // A doubled `%`, `$` or `'` is one literal unit, tested before any of them opens a field,
        // a call or a quote.
        if ((c == '%' || c == '$' || c == '\'') && next == c) {
            if (live)
                Put(r, &c, 1);
            r.at += 2;
        } else if (c == '%') {
            found |= Field(r, live);
        } else if (c == '$') {
            found |= FunctionCall(r, depth, live);
        } else if (c == '\'') {
            // Everything up to the next `'` is copied as it stands, so `[`, `%` or `,` inside it
            // is plain text.
            size_t start = r.at++;
            size_t end = r.at;
            while (end < r.n && r.text[end] != '\'')
                ++end;
            if (end == r.n) {
                Fail(r, start, "a ' that is not closed");
                return found;
            }
            if (live)
                Put(r, r.text + r.at, end - r.at);
            r.at = end + 1;
        } else if (c == '[') {
            if (depth == TEMPLATE_DEPTH_MAX) {
                Fail(r, r.at, "sections and functions are nested deeper than 16");
                return found;
            }
            // A section keeps its text only if something in it found a field, otherwise the line
            // goes back to `mark`: `[%a% - ]` with `a` empty leaves nothing.
            size_t mark = r.length;
            size_t start = r.at++;
            bool shown = Sequence(r, Until::Section, start, depth + 1, live);
            if (!shown)
                r.length = mark;
            found |= shown;
        } else {
            if (live)
                Put(r, &c, 1);
            ++r.at;
        }
    }
    return found;
}

} // namespace

bool CheckTemplate(const WCHAR* text, size_t n, TemplateError& error)
{
    error = {0, nullptr};
    // With live false no field is asked and nothing is written, so `field`, `context` and `out`
    // stay null.
    Reader r{text, n, 0, &error, nullptr, nullptr, nullptr, 0};
    Sequence(r, Until::End, 0, 0, false);
    return error.why == nullptr;
}

size_t FillTemplate(const WCHAR* text, size_t n, FieldText field, void* context, WCHAR (&out)[LINE_UNITS])
{
    TemplateError error{0, nullptr};
    Reader r{text, n, 0, &error, field, context, out, 0};
    Sequence(r, Until::End, 0, 0, true);
    // Put stops at LINE_UNITS - 1 units, so the zero always fits.
    out[r.length] = 0;
    return r.length;
}
