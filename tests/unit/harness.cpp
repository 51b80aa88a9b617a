#include "harness.h"

#include "../../src/commands/host_text.h"
#include "../../src/commands/load_dll.h"

#include <cstring>
#include <vector>

namespace {
LRESULT AnswerReplyRequest(FakePlayer& p, const COPYDATASTRUCT* copy, HWND from);
LRESULT AnswerTagBlock(FakePlayer& p, WPARAM address);
} // namespace

const std::vector<CommandInfo>& AllCommands()
{
    static const std::vector<CommandInfo> commands = {
        {"DISPNAME", DISPNAME, true, {GetText(899)}},
        {"FILEINFO", FILEINFO, true, {TRACK_LENGTH, GetText(889)}},
        {"FILENAME", FILENAME, true, {}},
        {"TRACKLAST", TRACKLAST, false, {Command(CMD_PREVIOUS)}},
        {"TRACKNEXT", TRACKNEXT, false, {Command(CMD_NEXT)}},
        {"TRACKPAUSE", TRACKPAUSE, false, {Command(CMD_PAUSE)}},
        {"TRACKPLAY", TRACKPLAY, false, {Command(CMD_PLAY)}},
        {"TRACKSTOP", TRACKSTOP, false, {Command(CMD_STOP)}},
    };
    return commands;
}

HWND OpenTuned(FakePlayer& player, const std::function<void(FakePlayer&)>& tune)
{
    // Reset comes first so windows, memory and messages from an earlier case cannot leak in; tune
    // runs before Open so memoryOf and file are final when they are used below.
    StandinReset();
    if (tune)
        tune(player);
    HWND window = player.Open();
    StandinSetWindowProcess(window, player.memoryOf);
    // Taken from player.file after tune, so a test that changed the file finds its own path at
    // FILE_TEXT.
    StandinSetMemoryText(player.memoryOf, FILE_TEXT, player.file);
    return window;
}

const std::u16string* TagOf(const FakePlayer& player, const std::u16string& name)
{
    // Searches in order, so with duplicate names the first wins; the pointer is into player.tags
    // and is valid only while tags is unchanged.
    for (const auto& tag : player.tags)
        if (tag.first == name)
            return &tag.second;
    return nullptr;
}

LRESULT ReplyTo(const FakePlayer& player, HWND from, ULONG_PTR request, const void* data, DWORD bytes)
{
    // reply is a local that points at the caller's data, so it is only valid during this call.
    COPYDATASTRUCT reply = {request, bytes, const_cast<void*>(data)};
    return StandinDeliver(from, WM_COPYDATA, reinterpret_cast<WPARAM>(player.window), reinterpret_cast<LPARAM>(&reply));
}

namespace {

// As the player of 5.9 answers the two requests: the reply is sent while it handles the request, and
// the request answers what the caller's window answered to it.
LRESULT AnswerReplyRequest(FakePlayer& p, const COPYDATASTRUCT* copy, HWND from)
{
    // Recorded before any answer, also when onReplyRequest takes over or replies is off.
    p.replyWindows.push_back(from);
    if (p.onReplyRequest)
        return p.onReplyRequest(p, copy, from);
    if (!p.replies)
        return 0;
    // Sent with its terminating zero: a 40-unit path is (40 + 1) * 2 = 82 bytes.
    if (copy->dwData == REPLY_CURRENT_FILE)
        return ReplyTo(p, from, REPLY_CURRENT_FILE, p.file.c_str(), static_cast<DWORD>((p.file.size() + 1) * 2));
    // The tag request carries two zero-terminated UTF-16 strings back to back, the file and then
    // the tag name, so name starts just past file's terminator.
    const char16_t* data = static_cast<const char16_t*>(copy->lpData);
    std::u16string file(data), name(data + file.size() + 1);
    // The answer is FILE_TAG_UNITS units of zeros with the tag written over its front, so an
    // unknown tag or a stale file answers all zeros.
    std::u16string answer(FILE_TAG_UNITS, u'\0');
    const std::u16string* tag = file == p.file ? TagOf(p, name) : nullptr;
    if (tag != nullptr)
        answer.replace(0, tag->size(), *tag);
    return ReplyTo(p, from, REPLY_FILE_TAG, answer.data(), FILE_TAG_UNITS * 2);
}

// Reads one little-endian UTF-16 unit at a time until a zero unit or a short read, so unreadable
// memory ends the text instead of failing.
std::u16string TextAt(StandinProcess process, uint64_t address)
{
    std::u16string text;
    for (;; address += 2) {
        std::string unit = StandinReadMemory(process, address, 2);
        if (unit.size() != 2 || (unit[0] == 0 && unit[1] == 0))
            return text;
        // Each byte goes through unsigned char so a byte such as 0xE9 does not sign-extend into
        // the high bits.
        text += static_cast<char16_t>(static_cast<unsigned char>(unit[0]) | static_cast<unsigned char>(unit[1]) << 8);
    }
}

uint64_t FieldAt(const std::string& fields, size_t index, size_t width)
{
    uint64_t value = 0;
    // Copies the field's bytes into the low end of a zeroed 64-bit value; with width 4, field 2 is
    // bytes 8 to 11.
    std::memcpy(&value, fields.data() + index * width, width);
    return value;
}

// An older player's request block: the four fields in its width, then the answer written at the end,
// after the file's tags were read (which takes `tagDelay`).
LRESULT AnswerTagBlock(FakePlayer& p, WPARAM address)
{
    if (!p.tagBlock)
        return 0;
    // Fields are pointer-sized for the player's process, so the block is 32 bytes in a native
    // 64-bit one and 16 otherwise.
    size_t width = p.memoryOf == StandinProcess::Native64 ? 8 : 4;
    std::string fields = StandinReadMemory(p.memoryOf, address, 4 * width);
    // A block that cannot be read whole answers 0 and leaves blockWidth and blockFields as they
    // were.
    if (fields.size() != 4 * width)
        return 0;
    p.blockWidth = width;
    std::u16string file = TextAt(p.memoryOf, FieldAt(fields, 0, width));
    std::u16string name = TextAt(p.memoryOf, FieldAt(fields, 1, width));
    p.blockFields = {file, name};
    const std::u16string* tag = file == p.file ? TagOf(p, name) : nullptr;
    // Advanced whether or not the tag exists, and before the size check, so even a refused block
    // costs tagDelay.
    StandinAdvanceClock(p.tagDelay);
    // Field 3 must equal FILE_TAG_UNITS exactly; any other size answers 0 and writes nothing into
    // field 2's buffer.
    if (FieldAt(fields, 3, width) != FILE_TAG_UNITS)
        return 0;
    // An unknown tag still writes empty text into the buffer, but answers 0.
    StandinSetMemoryText(p.memoryOf, FieldAt(fields, 2, width), tag != nullptr ? *tag : u"");
    return tag != nullptr ? 1 : 0;
}

} // namespace

HWND FakePlayer::Open()
{
    // Handlers are checked in order and the first that matches answers.
    window = StandinCreateWindow(PLAYER_WINDOW_CLASS, [this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        StandinAdvanceClock(delay);
        // hangAfter counts down once per message: with 3, the third message marks the window hung;
        // -1 or 0 never does.
        if (hangAfter > 0 && --hangAfter == 0)
            StandinSetHung(window, true); // this message is still answered
        if (msg == WM_USER && l == QUERY_VERSION)
            return version;
        if (msg == WM_USER && l == QUERY_PLAY_STATE)
            return playState;
        if (msg == WM_USER && (l == QUERY_LIST_TITLE || l == QUERY_LIST_FILE))
            return entryAnswer ? entryAnswer(l, w) : 0;
        // Checked before the general WM_COPYDATA branch, so the two reply requests are never
        // logged in copied.
        if (msg == WM_COPYDATA && (reinterpret_cast<const COPYDATASTRUCT*>(l)->dwData == REPLY_CURRENT_FILE ||
                                   reinterpret_cast<const COPYDATASTRUCT*>(l)->dwData == REPLY_FILE_TAG))
            return AnswerReplyRequest(*this, reinterpret_cast<const COPYDATASTRUCT*>(l), reinterpret_cast<HWND>(w));
        if (msg == WM_USER && l == QUERY_FILE_TAG)
            return AnswerTagBlock(*this, w);
        if (msg == WM_COPYDATA) {
            const COPYDATASTRUCT* copy = reinterpret_cast<const COPYDATASTRUCT*>(l);
            // cbData is halved into UTF-16 units, so a terminator counted in cbData stays in the
            // logged text.
            copied.push_back({copy->dwData, std::u16string(static_cast<const char16_t*>(copy->lpData),
                                                           copy->cbData / sizeof(char16_t))});
            if (copy->dwData != ADD_TO_PLAYLIST)
                return 0;
            // listLength changes by added even when added is 0 or negative, but the answer is 1
            // only when added > 0.
            listLength += added;
            return added > 0;
        }
        if (msg == WM_USER && l == QUERY_TRACK_LENGTH)
            return w == ELAPSED_IN_MILLISECONDS ? elapsed : length;
        if (msg == WM_USER) {
            int value = static_cast<int>(w);
            switch (l) {
            case JUMP_TO_TIME: elapsed = value; return 0;
            case SET_VOLUME:
                // Any value other than VOLUME_ASKED keeps only its low 8 bits: 0x1BA is stored as
                // 0xBA, which is 186.
                if (value == VOLUME_ASKED)
                    return volume;
                volume = value & 0xFF;
                return 0;
            case QUERY_LIST_LENGTH: return listLength;
            case QUERY_LIST_POS: return listPos;
            case QUERY_TRACK_INFO:
                return w == TRACK_INFO_BITRATE ? bitrate : w == TRACK_INFO_SAMPLE_RATE ? sampleRate : channels;
            case QUERY_SHUFFLE: return shuffle;
            case QUERY_REPEAT: return repeat;
            case SET_SHUFFLE: shuffle = value; return 1;
            case SET_REPEAT: repeat = value; return 1;
            case SET_RATING: rating = value; return 1;
            case QUERY_RATING: return rating;
            }
        }
        // Reached only by WM_USER codes the switch did not take. onWritePlaylist runs before the
        // answer, so a test's playlist file exists by the time the caller reads it.
        if (msg == WM_USER && l == WRITE_PLAYLIST) {
            if (onWritePlaylist)
                onWritePlaylist();
            return position;
        }
        bool wide = StandinWideMessage();
        // w is the buffer size in characters; with 0 the message falls through and counts as some
        // other message.
        if (msg == WM_GETTEXT && w > 0) {
            (wide ? wideTitleReads : narrowTitleReads)++;
            std::u16string units = wideTitle;
            // Each byte of the 8-bit title yields at most one unit, so title.size() + 1 units is
            // enough, and the - 1 drops the counted terminator.
            if (units.empty()) {
                units.resize(title.size() + 1);
                units.resize(static_cast<size_t>(
                    MultiByteToWideChar(CP_ACP, 0, title.c_str(), -1, &units[0], static_cast<int>(units.size())) - 1));
            }
            if (wide) {
                // Copies at most w - 1 units and then a zero; a 30-unit title into a 10-unit
                // buffer copies 9 units and answers 9.
                size_t n = units.size() < w - 1 ? units.size() : w - 1;
                std::memcpy(reinterpret_cast<WCHAR*>(l), units.data(), n * sizeof(WCHAR));
                reinterpret_cast<WCHAR*>(l)[n] = 0;
                return static_cast<LRESULT>(n);
            }
            std::string text = title;
            if (!wideTitle.empty()) {
                // Twice the units plus one byte covers double-byte code pages.
                text.resize(wideTitle.size() * 2 + 1);
                text.resize(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, wideTitle.c_str(), -1, &text[0],
                                                                    static_cast<int>(text.size()), nullptr, nullptr) - 1));
            }
            size_t n = text.size() < w - 1 ? text.size() : w - 1;
            std::memcpy(reinterpret_cast<char*>(l), text.data(), n);
            reinterpret_cast<char*>(l)[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        // Counts only wide messages that no handler above answered.
        if (wide)
            ++otherWideMessages;
        return 0;
    });
    return window;
}

void SetHostMode(HostMode mode)
{
    if (mode == HostMode::Unicode) {
        LOADINFO info = {7 | (77 << 16), nullptr, TRUE, FALSE, 0, 2048};
        LoadDll(&info);
    } else {
        // Clearing HostWideMax is what returns the module to 8-bit after a Unicode load.
        HostWideMax.store(0); // as a freshly loaded module
    }
}

CallResult CallAsHost(HostMode mode, CommandFn fn, const std::string& text)
{
    return mode == HostMode::Unicode ? CallCommandWide(fn, text, 2048) : CallCommand(fn, text);
}

std::string ModeName(const ::testing::TestParamInfo<HostMode>& info)
{
    return info.param == HostMode::Unicode ? "UnicodeHost" : "EightBitHost";
}

Messages TakeMessages()
{
    Messages seen;
    for (const SentMessage& m : StandinTakeMessages())
        seen.push_back({m.msg, m.wParam, m.lParam, m.msg == WM_GETTEXT});
    return seen;
}
