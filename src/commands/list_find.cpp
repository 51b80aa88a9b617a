#include "list_find.h"

#include <cstring>

#include "../text/text.h"
#include "host_units.h"

namespace {

// The host's words; a function of its own, so that the host's text is off the stack during the search.
__attribute__((noinline)) bool HostWords(const HostText& text, SearchWords& words)
{
    WCHAR units[PATH_BUFFER];
    return HostUnits(text, units) && ReadSearchWords(units, TextLength(units), words) == WordsRead::Words;
}

} // namespace

void FindInPlaylist(PlayerLink& player, const HostText& text, char (&answer)[ANSWER_MAX + 1], SearchWords* words,
                    SearchRecord* record)
{
    std::strcpy(answer, "0");
    SearchWords kept;
    SearchWords& w = words != nullptr ? *words : kept;
    w.count = 0;
    if (!HostWords(text, w))
        return;
    size_t limit = text.Wide() ? static_cast<size_t>(text.wideMax) : ANSWER_MAX;
    char numbers[ANSWER_MAX + 1];
    int count = SearchPlaylist(player, w, numbers, limit, record);
    if (count == 0)
        return;
    int head = wsprintfA(answer, "%i", count);
    // The numbers that fit after the count and a space, whole ones only.
    size_t room = limit - static_cast<size_t>(head) - 1;
    size_t n = std::strlen(numbers);
    if (n > room) {
        n = room;
        while (n > 0 && numbers[n] != ' ')
            --n;
    }
    if (n == 0)
        return;
    answer[head] = ' ';
    std::memcpy(answer + head + 1, numbers, n);
    answer[head + 1 + n] = '\0';
}
