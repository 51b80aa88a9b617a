// The playlist from outside: any entry's title and file, read from the player's memory, and files
// added. For each, the exact messages after the gate and the answer, for both hosts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "../../src/player/player_memory.h"
#include "harness.h"

namespace {

// Adds nothing to EachHost; it exists so that INSTANTIATE_TEST_SUITE_P can run every TEST_P below
// once for each host mode.
class Playlist : public EachHost {};

// Each Playlist test runs twice, as a Narrow and as a Unicode host. ModeName, the fourth argument,
// is gtest's name generator and names each instance.
INSTANTIATE_TEST_SUITE_P(Hosts, Playlist, ::testing::Values(HostMode::Narrow, HostMode::Unicode), ModeName);

// Where the 32-bit player keeps its one string buffer: above 2 GB, as a large-address-aware program
// under 64-bit Windows may, so that its answer reaches a 64-bit module sign-extended.
constexpr uint64_t BUFFER_32 = 0x81ff0000;
// A 64-bit player's address above 4 GB. No 32-bit value holds it, so the case that answers it
// checks that the module keeps the whole 64-bit answer.
constexpr uint64_t BUFFER_64 = 0x7ff612340000;

// Entry i's title and file, as the stand-in's player keeps them.
std::u16string TitleOf(WPARAM entry)
{
    // The letter is 'A' plus the index, so entries 0 to 4 are titled «Artist A - Song» to «Artist
    // E - Song».
    return u"Artist " + std::u16string(1, static_cast<char16_t>(u'A' + entry)) + u" - Song";
}
std::u16string FileOf(WPARAM entry)
{
    // Same letter rule as TitleOf: entry 4's file is «C:\Music\song E.mp3».
    return u"C:\\Music\\song " + std::u16string(1, static_cast<char16_t>(u'A' + entry)) + u".mp3";
}

// A 32-bit player (under WoW64) that answers each entry's request with its own address in memory,
// as a 32-bit window's answer arrives here: sign-extended.
void PlayerOf32Bits(FakePlayer& p)
{
    // Five entries, with index 2 current. The cases without a number expect ask(2), and the texts
    // «1» to «5» are the numbers in range.
    p.listLength = 5;
    p.listPos = 2;
    p.entryAnswer = [](LPARAM query, WPARAM entry) {
        // Each entry has a 0x2000-byte slot, with its file 0x1000 above its title, as LayOut32
        // writes them. For example, entry 3's file is at 0x81ff0000 + 0x6000 + 0x1000 =
        // 0x81ff7000.
        uint64_t at = BUFFER_32 + entry * 0x2000 + (query == QUERY_LIST_FILE ? 0x1000 : 0);
        // Narrowing to 32 bits and then widening as signed gives what a 64-bit module receives.
        // Where LRESULT is 64 bits, 0x81ff0000 arrives as 0xFFFFFFFF81FF0000, because its top bit
        // is set.
        return static_cast<LRESULT>(static_cast<int32_t>(static_cast<uint32_t>(at)));
    };
}

// Writes all five titles and files where PlayerOf32Bits' answers point. A case's own memory
// function can call it before changing something else, as the read-refused case does.
void LayOut32(StandinProcess process = StandinProcess::Wow64)
{
    for (WPARAM i = 0; i < 5; ++i) {
        StandinSetMemoryText(process, BUFFER_32 + i * 0x2000, TitleOf(i));
        // The file sits 0x1000 above its title, which leaves each title 0x1000 bytes before the
        // file begins.
        StandinSetMemoryText(process, BUFFER_32 + i * 0x2000 + 0x1000, FileOf(i));
    }
}

// One table row: a command text, optional changes to the player and to its memory, the messages
// expected after the gate, and the answer in each host width.
struct EntryCase {
    const char* what;
    // The command's text as the host passes it. «» and words that are no number mean the current
    // entry.
    const char* text;
    std::function<void(FakePlayer&)> tune;        // after PlayerOf32Bits
    std::function<void(HWND)> memory;             // lays out the player's memory; null: LayOut32
    Messages action;                              // after the gate
    std::u16string answer;                        // as a Unicode host gets it
    const char* narrow;                           // as an 8-bit host gets it; null: `answer` in ASCII
};

// Keeps only the low byte of each UTF-16 unit. A case whose answer has characters beyond ASCII
// therefore gives `narrow` itself.
std::string Ascii(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// For each case, this builds a fresh player from PlayerOf32Bits plus the case's tune, marks its
// window as a WoW64 process and lays out its memory. It then makes one call and checks five
// things: the messages after the gate, the answer in the host's width, a result of 3, an intact
// guard past the host's buffer, and no process handle left open.
void RunEntryCases(HostMode host, const char* name, CommandFn fn, const std::vector<EntryCase>& cases)
{
    for (const EntryCase& k : cases) {
        StandinReset();
        FakePlayer player;
        PlayerOf32Bits(player);
        // The tune runs after PlayerOf32Bits, so it can override any of its fields, such as
        // listLength, listPos, hangAfter or entryAnswer.
        if (k.tune)
            k.tune(player);
        // The window's process is set before the memory is laid out. The 64-bit case's memory
        // function sets it again, to Native64.
        HWND window = player.Open();
        StandinSetWindowProcess(window, StandinProcess::Wow64);
        // A case's own memory function replaces the default layout entirely. «nothing at the
        // pointer» passes one that writes nothing.
        if (k.memory)
            k.memory(window);
        else
            LayOut32();
        CallResult call = CallAsHost(host, fn, k.text);
        std::string where = std::string(name) + ": " + k.what;
        // Then puts the gate's two queries, VERSION and PLAY_STATE, before the case's own
        // messages. An empty string from CompareMessages means the logs match.
        EXPECT_EQ("", CompareMessages(Then({VERSION, PLAY_STATE}, k.action), TakeMessages())) << where;
        if (host == HostMode::Unicode)
            EXPECT_TRUE(k.answer == call.wide) << where << ": " << call.answer;
        else
            EXPECT_EQ(k.narrow != nullptr ? k.narrow : Ascii(k.answer), call.answer) << where;
        // Every case expects 3 as the call's result, including those that answer empty.
        EXPECT_EQ(3, call.result) << where;
        EXPECT_TRUE(call.guardIntact) << where;
        EXPECT_EQ(0, StandinOpenFiles()) << where << ": the process is closed";
    }
}

// The cases both commands share, with `query` the one they send and `text` what it answers.
std::vector<EntryCase> SharedCases(LPARAM query, std::u16string (*text)(WPARAM))
{
    // Expectations use zero-based indices while texts are one-based, so the text «1» expects
    // ask(0).
    auto ask = [query](WPARAM entry) { return Query(query, entry); };
    // Writes nothing, so the pointer answered points at memory that was never set.
    auto nothingAt = [](HWND) {};
    // Numbers are one-based and their fraction is dropped: «5.9» is index 4. A number outside
    // 1..length sends only LIST_LENGTH and answers empty. listPos 77, past the end, is taken as
    // the last index, 4. hangAfter counts the gate's two queries, so 3 answers LIST_LENGTH and
    // leaves LIST_POS unanswered.
    return {
        {"no number: the current entry", "", nullptr, nullptr, {LIST_LENGTH, LIST_POS, ask(2)}, text(2), nullptr},
        {"a word is no number", "next", nullptr, nullptr, {LIST_LENGTH, LIST_POS, ask(2)}, text(2), nullptr},
        {"«_» is no number", "_", nullptr, nullptr, {LIST_LENGTH, LIST_POS, ask(2)}, text(2), nullptr},
        {"the first entry", "1", nullptr, nullptr, {LIST_LENGTH, ask(0)}, text(0), nullptr},
        {"the fraction dropped", "5.9", nullptr, nullptr, {LIST_LENGTH, ask(4)}, text(4), nullptr},
        {"a sign read as TRACKPLAY reads it", "+2", nullptr, nullptr, {LIST_LENGTH, ask(1)}, text(1), nullptr},
        {"past the end", "6", nullptr, nullptr, {LIST_LENGTH}, u"", nullptr},
        {"0 is before the first", "0", nullptr, nullptr, {LIST_LENGTH}, u"", nullptr},
        {"a negative number", "-1", nullptr, nullptr, {LIST_LENGTH}, u"", nullptr},
        {"a huge number", "1e300", nullptr, nullptr, {LIST_LENGTH}, u"", nullptr},
        {"an empty playlist", "", [](FakePlayer& p) { p.listLength = 0; }, nullptr, {LIST_LENGTH}, u"", nullptr},
        {"an empty playlist, a number", "1", [](FakePlayer& p) { p.listLength = 0; }, nullptr, {LIST_LENGTH}, u"",
         nullptr},
        {"a position past the end is the last", "", [](FakePlayer& p) { p.listPos = 77; }, nullptr,
         {LIST_LENGTH, LIST_POS, ask(4)}, text(4), nullptr},
        {"an imitation's 0", "", [](FakePlayer& p) { p.entryAnswer = nullptr; }, nullptr,
         {LIST_LENGTH, LIST_POS, ask(2)}, u"", nullptr},
        {"an unhandled message's 1 is no pointer", "",
         [](FakePlayer& p) { p.entryAnswer = [](LPARAM, WPARAM) -> LRESULT { return 1; }; }, nullptr,
         {LIST_LENGTH, LIST_POS, ask(2)}, u"", nullptr},
        {"nothing at the pointer", "", nullptr, nothingAt, {LIST_LENGTH, LIST_POS, ask(2)}, u"", nullptr},
        {"the process cannot be opened for reading", "", nullptr,
         [](HWND) { LayOut32(); StandinSetReadRefused(StandinProcess::Wow64, true); }, {LIST_LENGTH, LIST_POS}, u"",
         nullptr},
        {"the window stops answering after the length", "", [](FakePlayer& p) { p.hangAfter = 3; }, nullptr,
         {LIST_LENGTH, LIST_POS}, u"", nullptr},
        {"the window stops answering after the position", "", [](FakePlayer& p) { p.hangAfter = 4; }, nullptr,
         {LIST_LENGTH, LIST_POS, ask(2)}, u"", nullptr},
        {"a 64-bit player's pointer above 4 GB", "",
         [](FakePlayer& p) {
             // Answered whole, not narrowed. For a 64-bit player the module must keep all 64 bits.
             p.entryAnswer = [](LPARAM, WPARAM) { return static_cast<LRESULT>(BUFFER_64); };
         },
         [text](HWND window) {
             // Marks the window's process as 64-bit, so the module takes the answer as a 64-bit
             // pointer.
             StandinSetWindowProcess(window, StandinProcess::Native64);
             StandinSetMemoryText(StandinProcess::Native64, BUFFER_64, text(2));
         },
         {LIST_LENGTH, LIST_POS, ask(2)}, text(2), nullptr},
        // Its zero is the last unit of the last page committed: a read of the player's whole limit fails.
        {"the text at the end of its region", "",
         [text](FakePlayer& p) {
             // The text and its zero end exactly at 0x81ff1000. For example, «Artist C - Song» is
             // 15 units, (15 + 1) * 2 = 32 bytes, so it starts at 0x81ff0fe0.
             uint32_t at = static_cast<uint32_t>(0x81ff1000 - (text(2).size() + 1) * 2);
             p.entryAnswer = [at](LPARAM, WPARAM) { return static_cast<LRESULT>(static_cast<int32_t>(at)); };
         },
         [text](HWND) { StandinSetMemoryText(StandinProcess::Wow64, 0x81ff1000 - (text(2).size() + 1) * 2, text(2)); },
         {LIST_LENGTH, LIST_POS, ask(2)}, text(2), nullptr},
    };
}

TEST_P(Playlist, ListTitleReadsTheEntrysTitleFromThePlayersMemory)
{
    std::vector<EntryCase> cases = SharedCases(QUERY_LIST_TITLE, TitleOf);
    // A title longer than the cut, with no zero inside it. The case below expects exactly 399
    // units back.
    const std::u16string longTitle(450, u'x');
    const std::u16string scripts = u"Земфира - Łódź 東京";
    // Both lambdas capture longTitle and scripts by reference. This is sound only because
    // RunEntryCases runs before this function returns.
    cases.push_back({"a title with no zero within the player's limit is cut there", "1", nullptr,
                     [&](HWND) { StandinSetMemoryText(StandinProcess::Wow64, BUFFER_32, longTitle); },
                     {LIST_LENGTH, ListTitle(0)}, std::u16string(399, u'x'), nullptr});
    // As the system converts a title for an 8-bit reader: look-alikes, and «?» for the rest.
    cases.push_back({"any script", "1", nullptr,
                     [&](HWND) { StandinSetMemoryText(StandinProcess::Wow64, BUFFER_32, scripts); },
                     {LIST_LENGTH, ListTitle(0)}, scripts, "??????? - L\xF3""dz ??"});
    // A text that runs on into the next page, which is a region of its own: read page by page.
    cases.push_back({"a text across a page's end", "1",
                     [](FakePlayer& p) {
                         p.entryAnswer = [](LPARAM, WPARAM) {
                             return static_cast<LRESULT>(static_cast<int32_t>(static_cast<uint32_t>(BUFFER_32 + 4096 - 6)));
                         };
                     },
                     [](HWND) {
                         // These six bytes are «abc» in UTF-16 with no zero before the page ends.
                         // The read must go on into the next page for «de» and its zero, which
                         // gives «abcde».
                         StandinSetMemory(StandinProcess::Wow64, BUFFER_32 + 4096 - 6, std::string("a\0b\0c\0", 6));
                         StandinSetMemoryText(StandinProcess::Wow64, BUFFER_32 + 4096, u"de");
                     },
                     {LIST_LENGTH, ListTitle(0)}, u"abcde", nullptr});
    RunEntryCases(GetParam(), "LISTTITLE", LISTTITLE, cases);
}

TEST_P(Playlist, ListFileAnswersAPathThatOpensWhatItNames)
{
    std::vector<EntryCase> cases = SharedCases(QUERY_LIST_FILE, FileOf);
    // A URL is answered as stored. Nothing treats it as a path.
    cases.push_back({"a URL", "1", nullptr,
                     [](HWND) { StandinSetMemoryText(StandinProcess::Wow64, BUFFER_32 + 0x1000, u"http://radio.example:8000/live"); },
                     {LIST_LENGTH, ListFile(0)}, u"http://radio.example:8000/live", nullptr});
    // Every character exists in the code page, so the 8-bit answer is the same path converted byte
    // for byte.
    cases.push_back({"a path in the code page", "1", nullptr,
                     [](HWND) { StandinSetMemoryText(StandinProcess::Wow64, BUFFER_32 + 0x1000, u"C:\\Música\\Ça.mp3"); },
                     {LIST_LENGTH, ListFile(0)}, u"C:\\Música\\Ça.mp3", "C:\\M\xFAsica\\\xC7""a.mp3"});
    // No look-alike path, which would name another file or none.
    cases.push_back({"a path outside the code page, with no short form", "1", nullptr,
                     [](HWND) { StandinSetMemoryText(StandinProcess::Wow64, BUFFER_32 + 0x1000, u"C:\\Łódź\\Земфира.mp3"); },
                     {LIST_LENGTH, ListFile(0)}, u"C:\\Łódź\\Земфира.mp3", ""});
    // «C:\a» is 4 units, or 8 bytes, placed 8 bytes before 0x81ff2000, so its zero falls on the
    // next page.
    cases.push_back({"a path across a page's end", "1", nullptr,
                     [](HWND) {
                         StandinSetMemoryText(StandinProcess::Wow64, 0x81ff2000 - 8, u"C:\\a");
                     },
                     {LIST_LENGTH, ListFile(0)}, u"C:\\a", nullptr});
    // Set after the push, because the row's tune is null. The lambda answers that one address for
    // every entry, replacing PlayerOf32Bits' slots.
    cases.back().tune = [](FakePlayer& p) {
        p.entryAnswer = [](LPARAM, WPARAM) { return static_cast<LRESULT>(static_cast<int32_t>(0x81ff2000u - 8)); };
    };
    RunEntryCases(GetParam(), "LISTFILE", LISTFILE, cases);
}

// A file outside the code page that exists and has a short form: an 8-bit host gets that.
TEST_P(Playlist, ListFileGivesAnEightBitHostTheShortPath)
{
    // mkdtemp replaces the XXXXXX in place, so `folder` holds the real folder's name afterwards.
    char folder[] = "/tmp/tolbry-listfile-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    std::string name = std::string(folder) + "/\xC5\x81\xC3\xB3""d\xC5\xBA.mp3"; // Łódź.mp3
    // The file is made with one byte, because the case is about a name that exists.
    std::ofstream(name) << "x";
    // Registers the short form that the module should answer to an 8-bit host for this name.
    StandinSetShortPath(name, std::string(folder) + "/LODZ~1.MP3");
    // The buffer has one unit per byte plus one for the zero. This is enough, since UTF-8 never
    // takes fewer bytes than UTF-16 units. The count returned includes the zero, hence the -1.
    std::u16string wide(name.size() + 1, u'\0');
    wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, &wide[0],
                                                        static_cast<int>(wide.size())) - 1));
    FakePlayer player;
    PlayerOf32Bits(player);
    StandinSetWindowProcess(player.Open(), StandinProcess::Wow64);
    // Only entry 0's file slot is written, because the text «1» asks for nothing else.
    StandinSetMemoryText(StandinProcess::Wow64, BUFFER_32 + 0x1000, wide);
    CallResult call = CallAsHost(GetParam(), LISTFILE, "1");
    if (GetParam() == HostMode::Unicode)
        EXPECT_TRUE(wide == call.wide) << call.answer;
    else
        EXPECT_EQ(std::string(folder) + "/LODZ~1.MP3", call.answer);
    // A number in the text sends no LIST_POS: only the length and entry 0's file are asked.
    EXPECT_EQ("", CompareMessages({VERSION, PLAY_STATE, LIST_LENGTH, ListFile(0)}, TakeMessages()));
    // A failed EXPECT does not end the test, so the file and the folder are removed even when a
    // check fails.
    std::remove(name.c_str());
    rmdir(folder);
}

// The text is read page by page, no further than its zero, and the process is opened for reading
// alone: nothing is ever written into the player.
TEST_P(Playlist, TheReadStopsAtTheZeroAndAsksOnlyToRead)
{
    FakePlayer player;
    PlayerOf32Bits(player);
    StandinSetWindowProcess(player.Open(), StandinProcess::Wow64);
    // Entry 2's title slot (2 * 0x2000) gets 8192 bytes of 'a' before a zero unit. That is a text
    // longer than the title limit.
    StandinSetMemory(StandinProcess::Wow64, BUFFER_32 + 0x4000, std::string(8192, 'a') + std::string(2, '\0'));
    // Empties the read record, so that only the call below is counted.
    StandinTakeMemoryReads();
    CallAsHost(GetParam(), LISTTITLE, "3");
    std::vector<MemoryRead> reads = StandinTakeMemoryReads();
    // The text runs past the limit, so one read is expected, of exactly the limit's bytes,
    // starting at the address answered.
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ(BUFFER_32 + 0x4000, reads[0].address);
    EXPECT_EQ(PLAYER_TITLE_UNITS * 2, reads[0].size);
    EXPECT_EQ(static_cast<DWORD>(PROCESS_VM_READ | PROCESS_QUERY_LIMITED_INFORMATION), StandinLastOpenRights());

    // From the middle of a page: to the page's end first.
    player.entryAnswer = [](LPARAM, WPARAM) { return static_cast<LRESULT>(static_cast<int32_t>(0x81ff4f00u)); };
    // «1» asks for entry 0's file. The new answer places it at 0x81ff4f00, 0x100 bytes before the
    // page ends at 0x81ff5000.
    CallAsHost(GetParam(), LISTFILE, "1");
    reads = StandinTakeMemoryReads();
    // The first read stops at the page end and the second takes the rest of the limit. Together
    // they cover exactly PLAYER_FILE_UNITS * 2 bytes.
    ASSERT_EQ(2u, reads.size());
    EXPECT_EQ(0x81ff4f00u, reads[0].address);
    EXPECT_EQ(0x100u, reads[0].size);
    EXPECT_EQ(0x81ff5000u, reads[1].address);
    EXPECT_EQ(PLAYER_FILE_UNITS * 2 - 0x100, reads[1].size);
}

// What a pointer answer names, for every width of module and player. A 32-bit module cannot hold a
// 64-bit player's pointers, and asks it nothing.
TEST(PlayerPointers, TheWidthOfThePlayerSaysWhatTheAnswerNames)
{
    // The first argument is the module's 64-bit width and the second the player's. Only a 32-bit
    // module facing a 64-bit player gives false.
    EXPECT_TRUE(PointersFit(true, true));
    EXPECT_TRUE(PointersFit(true, false));
    EXPECT_TRUE(PointersFit(false, false));
    EXPECT_FALSE(PointersFit(false, true));
    // A 32-bit player's high address as a 64-bit module receives it, with its upper 32 bits all
    // ones.
    const LRESULT signExtended = static_cast<LRESULT>(static_cast<int32_t>(0x81ff0000u));
    // For a 32-bit player only the low 32 bits count, so the sign-extended form and the plain one
    // give the same address.
    EXPECT_EQ(0x81ff0000u, PlayerAddress(signExtended, false));
    EXPECT_EQ(0x81ff0000u, PlayerAddress(static_cast<LRESULT>(0x81ff0000u), false));
    // For a 64-bit player the value is kept whole, sign bits included.
    EXPECT_EQ(static_cast<uint64_t>(signExtended), PlayerAddress(signExtended, true));
    EXPECT_EQ(0x7ff612340000u, PlayerAddress(static_cast<LRESULT>(0x7ff612340000), true));
    // Values below 65536 give 0 and are no address: 65535 gives 0, while 65536 is kept. An answer
    // of 1 gives 0 for a 64-bit player as well.
    EXPECT_EQ(0u, PlayerAddress(65535, false));
    EXPECT_EQ(65536u, PlayerAddress(65536, false));
    EXPECT_EQ(0u, PlayerAddress(1, true));
    // Only the upper bits are set, so the low half a 32-bit player's address takes is 0, which is
    // no address.
    EXPECT_EQ(0u, PlayerAddress(-1 & ~static_cast<LRESULT>(0xFFFFFFFF) , false));
}

struct AddCase {
    const char* what;
    const char* text; // in the ANSI code page
    std::function<void(FakePlayer&)> tune;
    Messages action;
    std::u16string sent; // the name the request carried, without its zero
    // The answer is the first and last one-based number of the entries added, for example «121
    // 148» for 28 entries starting at 121. It is «0 0» when none were added.
    const char* answer;
};

TEST_P(Playlist, ListAddAppendsAndAnswersTheEntriesAdded)
{
    // The length is read before and after the copy request. Its two values give the answer.
    const Messages add = {LIST_LENGTH, CopyData(ADD_TO_PLAYLIST), LIST_LENGTH};
    // One pair of blanks and quotes is trimmed. «""C:\a.mp3""» keeps «"C:\a.mp3"», which is
    // relative and so joined to C:\Host. A URL or a name beginning with a drive letter stays as it
    // is. hangAfter 2 leaves LIST_LENGTH unanswered, and hangAfter 3 leaves the copy request
    // unanswered. A name that is empty, blank or an empty pair of quotes sends nothing.
    const std::vector<AddCase> cases = {
        {"a file", "C:\\Music\\new.mp3", nullptr, add, u"C:\\Music\\new.mp3", "121 121"},
        {"blanks and quotes", " \t\"C:\\Music\\My Song.mp3\"  ", nullptr, add, u"C:\\Music\\My Song.mp3", "121 121"},
        {"only one pair of quotes", "\"\"C:\\a.mp3\"\"", nullptr, add, u"C:\\Host\\\"C:\\a.mp3\"", "121 121"},
        {"a relative name, against the host's folder", "new.mp3", nullptr, add, u"C:\\Host\\new.mp3", "121 121"},
        {"a relative folder", ".\\Albums", [](FakePlayer& p) { p.added = 28; }, add, u"C:\\Host\\Albums", "121 148"},
        {"a URL stays as it is", "http://radio.example:8000/live", nullptr, add, u"http://radio.example:8000/live",
         "121 121"},
        {"a drive letter is no URL's scheme", "C://Music/a.mp3", nullptr, add, u"C://Music/a.mp3", "121 121"},
        {"a name in the code page", "C:\\M\xFAsica\\\xC7""a.mp3", nullptr, add, u"C:\\Música\\Ça.mp3", "121 121"},
        {"an empty playlist", "C:\\a.mp3", [](FakePlayer& p) { p.listLength = 0; }, add, u"C:\\a.mp3", "1 1"},
        {"the player adds nothing", "C:\\a.txt", [](FakePlayer& p) { p.added = 0; }, add, u"C:\\a.txt", "0 0"},
        {"the window stops answering after the length", "C:\\a.mp3", [](FakePlayer& p) { p.hangAfter = 3; },
         {LIST_LENGTH, CopyData(ADD_TO_PLAYLIST)}, u"", "0 0"},
        {"the length unanswered", "C:\\a.mp3", [](FakePlayer& p) { p.hangAfter = 2; }, {LIST_LENGTH}, u"", "0 0"},
        {"an empty name", "", nullptr, {}, u"", "0 0"},
        {"blanks", "  \t ", nullptr, {}, u"", "0 0"},
        {"empty quotes", " \"\" ", nullptr, {}, u"", "0 0"},
    };
    for (const AddCase& k : cases) {
        StandinReset();
        FakePlayer player;
        if (k.tune)
            k.tune(player);
        player.Open();
        CallResult call = CallAsHost(GetParam(), LISTADD, k.text);
        std::string where = std::string("LISTADD: ") + k.what;
        EXPECT_EQ("", CompareMessages(Then({VERSION, PLAY_STATE}, k.action), TakeMessages())) << where;
        EXPECT_EQ(k.answer, call.answer) << where;
        EXPECT_TRUE(call.guardIntact) << where;
        // An empty expected name also means that no request reached the player. The unanswered
        // copy request leaves player.copied empty.
        bool sent = !k.sent.empty();
        ASSERT_EQ(sent ? 1u : 0u, player.copied.size()) << where;
        if (sent) {
            EXPECT_EQ(ADD_TO_PLAYLIST, player.copied[0].first) << where;
            // The name the player gets carries its terminating zero.
            EXPECT_TRUE(k.sent + u'\0' == player.copied[0].second) << where << ": with its zero";
        }
    }
}

// A Unicode host's name keeps every character.
TEST(PlaylistUnicodeHost, ListAddSendsTheWholeName)
{
    StandinReset();
    // This TEST is not parameterized, so it sets the mode itself and restores Narrow at its end
    // for the tests after it.
    SetHostMode(HostMode::Unicode);
    FakePlayer player;
    player.Open();
    // The 2048-byte buffer plus 64 bytes, all zero. The UTF-16 name is copied in with its zero.
    std::vector<char> buffer(2048 + 64, 0);
    const std::u16string name = u"C:\\Łódź\\東京.mp3";
    std::memcpy(buffer.data(), name.c_str(), (name.size() + 1) * 2);
    // Called directly, not through CallAsHost. The buffer holds UTF-16 because the host mode is
    // Unicode.
    LISTADD(0, 0, buffer.data(), 0, 0, 0);
    ASSERT_EQ(1u, player.copied.size());
    EXPECT_TRUE(name + u'\0' == player.copied[0].second);
    SetHostMode(HostMode::Narrow);
    StandinReset();
}

} // namespace
