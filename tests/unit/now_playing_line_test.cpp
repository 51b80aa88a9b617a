// NOWPLAYING over the stand-in: for each way the player hands out the track, the exact messages after
// the gate (the identity read before the first field and after the last, each field's message once)
// and the line, both hosts.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

// Adds nothing to EachHost; the instantiation runs each test once in each host mode.
class NowPlayingLine : public EachHost {};

INSTANTIATE_TEST_SUITE_P(Hosts, NowPlayingLine, ::testing::Values(HostMode::Narrow, HostMode::Unicode), ModeName);


// Replies as the player of 5.9; the track changes at the `changeAt`-th request for the current file
// (from 1), and at every one after it too when `always`.
void ChangingTrack(FakePlayer& p, int changeAt, bool always)
{
    // asked is held by value in a mutable lambda, so each player the hook is set on counts its own
    // requests from 0.
    p.onReplyRequest = [changeAt, always, asked = 0](FakePlayer& f, const COPYDATASTRUCT* copy, HWND from) mutable {
        if (copy->dwData == REPLY_CURRENT_FILE) {
            // With changeAt 2, the first request keeps the default file and the second switches to
            // Song 2; with always, the third switches to Song 3, and so on.
            if (++asked == changeAt || (always && asked > changeAt)) {
                // File and tags change together, so a tag request that names the previous file is
                // answered with zeros.
                f.file = u"C:\\Music\\Song " + std::u16string(1, static_cast<char16_t>(u'0' + asked)) + u".mp3";
                f.tags = {{u"title", u"Song " + std::u16string(1, static_cast<char16_t>(u'0' + asked))}};
            }
            return ReplyTo(f, from, REPLY_CURRENT_FILE, f.file.c_str(), static_cast<DWORD>((f.file.size() + 1) * 2));
        }
        // Answers the same way as AnswerReplyRequest's tag branch, from f's current file and tags.
        const char16_t* data = static_cast<const char16_t*>(copy->lpData);
        std::u16string file(data), name(data + file.size() + 1), answer(FILE_TAG_UNITS, u'\0');
        if (const std::u16string* tag = file == f.file ? TagOf(f, name) : nullptr)
            answer.replace(0, tag->size(), *tag);
        return ReplyTo(f, from, REPLY_FILE_TAG, answer.data(), FILE_TAG_UNITS * 2);
    };
}

TEST_P(NowPlayingLine, AsksEachFieldOnceBetweenTwoIdentityReads)
{
    const std::string line = "%artist% - %title% (%album%, %year%) '['%playback_time%/%length%']' %bitrate% kbps";
    // This list-position and current-file pair is the identity read that the expectations place
    // before and after the fields.
    const Messages byReply = {LIST_POS, ASK_FILE};
    const Messages olderFirst = {LIST_POS, ASK_FILE, ListFile(2)};
    const Messages older = {LIST_POS, ListFile(2)};
    const Messages imitation = {LIST_POS, ASK_FILE, GetText(899)};
    struct Case {
        const char* what;
        std::string text;
        std::function<void(FakePlayer&)> tune;
        Messages action;
        std::string answer;
    };
    const Case cases[] = {
        {"the README's line", line, nullptr,
         Then(byReply, Then({ASK_TAG, ASK_TAG, ASK_TAG, ASK_TAG, ELAPSED, TRACK_LENGTH, BITRATE}, byReply)),
         "Copper Lantern - Night Tram (Harbour Lights, 2019) [2:31/4:05] 320 kbps"},
        {"a tag alone, twice: no other message", "%artist%|%ARTIST%", nullptr, Then(byReply, Then({ASK_TAG}, byReply)),
         "Copper Lantern|Copper Lantern"},
        {"the empty template", " ", nullptr, Then(byReply, Then({ASK_TAG, ASK_TAG}, byReply)), "Copper Lantern - Night Tram"},
        {"the module's own fields", "%playback_time_remaining% %length_seconds% %list_index%/%list_total% %volume% %rating%",
         nullptr, Then(byReply, Then({TRACK_LENGTH, ELAPSED, LIST_LENGTH, ASK_VOLUME, RATING_STATE}, byReply)),
         "1:34 245 3/120 73 3"},
        {"an older player: its file from memory, the tag through the block", "%artist% %filename%",
         [](FakePlayer& p) {
             // With replies off and tagBlock on, the tag must come through the request block,
             // which the expectations place at FIRST_BLOCK.
             p.replies = false;
             p.tagBlock = true;
             p.listPos = 2;
             // Every list-file query points at FILE_TEXT, where OpenTuned laid out the current
             // file. The value is narrowed through int32_t, so on a 64-bit LRESULT this address
             // above 2 GB comes back sign-extended.
             p.entryAnswer = [](LPARAM, WPARAM) { return static_cast<LRESULT>(static_cast<int32_t>(FILE_TEXT)); };
         },
         Then(olderFirst, Then({Setting(QUERY_FILE_TAG, static_cast<int>(FIRST_BLOCK))}, older)),
         "Copper Lantern C:\\Music\\Copper Lantern - Night Tram.mp3"},
        {"an imitation: the display name tells the track, and no tag is asked", "[%artist% - ]%display%|%filename%",
         [](FakePlayer& p) {
             // With this version and replies off, the expected messages go no further than the
             // display-name read, and no tag is asked.
             p.version = 0x2080;
             p.replies = false;
         },
         Then(imitation, {LIST_POS, GetText(899)}), "Artist - Song|"},
        {"the track changes once: gathered again", "%title%", [](FakePlayer& p) { ChangingTrack(p, 2, false); },
         Then(byReply, Then({ASK_TAG}, Then(byReply, Then(byReply, Then({ASK_TAG}, byReply))))), "Song 2"},
        {"the track changes at every read: nothing", "%title%", [](FakePlayer& p) { ChangingTrack(p, 2, true); },
         Then(byReply, Then({ASK_TAG}, Then(byReply, Then(byReply, Then({ASK_TAG}, byReply))))), ""},
        {"a bad template sends nothing", "%artist", nullptr, {}, "ERR SYNTAX"},
        {"plain text: no field, nothing asked", "(live)", nullptr, {}, "(live)"},
    };
    for (const Case& k : cases) {
        FakePlayer player;
        OpenTuned(player, k.tune);
        CallResult call = CallAsHost(GetParam(), NOWPLAYING, k.text);
        // Every call first reads the version and play state; the bad-template and plain-text cases
        // expect nothing after that.
        EXPECT_EQ("", CompareMessages(Then({VERSION, PLAY_STATE}, k.action), TakeMessages())) << k.what;
        EXPECT_EQ(k.answer, call.answer) << k.what;
        EXPECT_TRUE(call.guardIntact) << k.what;
        // At most one STATIC reply window may be made, and none may remain after the call.
        EXPECT_EQ(0, StandinLiveWindows("STATIC")) << k.what << ": one reply window, gone after the call";
        EXPECT_LE(StandinWindowsMade("STATIC"), 1) << k.what;
        EXPECT_EQ(0, StandinOpenFiles()) << k.what << ": the process is closed";
    }
}

} // namespace
