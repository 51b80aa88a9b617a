#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "../../src/trackinfo/playlist_reader.h"
#include "harness.h"

namespace {

// The lines a scan hands on do not depend on where the blocks end: CR LF pairs, long lines and
// Ctrl-Z fall across every edge somewhere.
TEST(LineScan, HandsEveryLineWhateverTheBlocks)
{
    const std::string longLine(5000, 'L');
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"a\r\nb\n\nc", {"a", "b", "", "c"}}, {"a\rb\r\nx\x1Ay\n", {"a\rb", "x"}},
        {longLine + "\r\nz\n", {longLine.substr(0, LINE_MAX), "z"}}};
    for (const auto& k : cases)
        for (size_t block : {size_t(1), size_t(2), size_t(3), size_t(16), size_t(17), size_t(4096), k.first.size()}) {
            std::vector<std::string> lines;
            auto visit = [&lines](const char* line, size_t n) { lines.emplace_back(line, n); };
            LineScan scan;
            StartLineScan(scan);
            for (size_t at = 0; at < k.first.size() && !scan.done; at += block)
                ScanLineBlock(scan, k.first.data() + at, std::min(block, k.first.size() - at), visit);
            FinishLineScan(scan, visit);
            EXPECT_EQ(k.second, lines) << "blocks of " << block;
        }
}

class ListFind : public EachHost {
protected:
    void SetUp() override
    {
        EachHost::SetUp();
        char pattern[] = "/tmp/tolbry-find-XXXXXX";
        dir = mkdtemp(pattern);
        folder = dir + "/player\\";
        m3u = folder + "WINAMP.m3u";
        StandinSetDefaultValue("Winamp.File\\shell\\Play\\command", "\"" + folder + "winamp.exe\" \"%1\"" +
                                                                        std::string(1, '\0'));
        player.playState = 0;
    }

    // Writes `utf8` as the .m3u8 (or, `ansi`, as the .m3u alone) when the player is asked to.
    std::string Find(const std::string& words, const std::string& playlist, bool ansi = false)
    {
        std::remove(m3u.c_str());
        std::remove((m3u + "8").c_str());
        player.onWritePlaylist = [&] {
            std::ofstream(ansi ? m3u : m3u + "8", std::ios::binary) << (ansi ? playlist : "\xEF\xBB\xBF" + playlist);
        };
        if (player.window == nullptr)
            player.Open();
        TakeMessages();
        CallResult call = CallAsHost(GetParam(), LISTFIND, words);
        EXPECT_TRUE(call.guardIntact);
        return call.answer;
    }

    void TearDown() override
    {
        std::system(("rm -rf '" + dir + "'").c_str());
        EachHost::TearDown();
    }

    std::string dir;
    std::string folder;
    std::string m3u;
    FakePlayer player;
};

INSTANTIATE_TEST_SUITE_P(Hosts, ListFind, ::testing::Values(HostMode::Narrow, HostMode::Unicode), ModeName);

// Words come in the ANSI code page (1252 here); the playlist's titles in UTF-8.
TEST_P(ListFind, MatchesEveryWordInTheTitleOrTheFileNameFoldedAlike)
{
    struct Case {
        const char* words;
        const char* title; // null: no #EXTINF line
        const char* file;
        bool match;
    };
    const Case cases[] = {
        {"tram NIGHT", "Copper Lantern - Night Tram", "C:\\Music\\a.mp3", true},
        {"\"night tram\"", "Copper Lantern - Night Tram", "C:\\Music\\a.mp3", true},
        {"\"tram night\"", "Copper Lantern - Night Tram", "C:\\Music\\a.mp3", false},
        {"\"lantern -", "Copper Lantern - Night Tram", "C:\\Music\\a.mp3", true}, // open quote: to the end
        {"cafe zoe angstrom", "Caf\xC3\xA9 Zo\xC3\xAB - \xC3\x85ngstr\xC3\xB6m", "C:\\a.mp3", true},
        {"caf\xE9", "CAFE", "C:\\Music\\a.mp3", true},
        {"strasse oresund", "Stra\xC3\x9F" "e \xC3\x98resund", "C:\\a.mp3", false}, // ß and ø stay
        {"\xDF", "STRA\xC3\x9F" "E", "C:\\Music\\a.mp3", true},
        {"ferry salt", "Morning Ferry", "C:\\Music\\Salt.mp3", true},     // one in each
        {"\"ferry salt\"", "Morning Ferry", "C:\\Music\\Salt.mp3", false}, // not across the two
        {"music", "Morning Ferry", "C:\\Music\\a.mp3", false},            // the folders do not count
        {"ferry", nullptr, "D:/Songs/Morning Ferry.ogg", true},           // no title: the file name
        {"radio", "Stream", "http://radio.example/live", true},           // a URL whole
        {"example", nullptr, "C:\\radio.example\\live", false},
    };
    for (const Case& k : cases) {
        std::string entry = k.title != nullptr ? std::string("#EXTINF:1,") + k.title + "\r\n" : "";
        std::string playlist = "#EXTM3U\r\n#EXTINF:9,x\r\nC:\\x.mp3\r\n" + entry + k.file + "\r\n";
        EXPECT_EQ(k.match ? "1 2" : "0", Find(k.words, playlist)) << k.words << " in " << (k.title ? k.title : k.file);
    }
}

TEST_P(ListFind, ReadsTheFilesThePlayerWritesAndSendsOnlyTheRequest)
{
    const std::string three = "#EXTM3U\r\n#EXTINF:1,Ferry One\r\nC:\\a.mp3\r\nC:\\Ferry Two.mp3\r\n#EXTINF:1,Three\r\nC:\\c.mp3\r\n";
    std::string many = "#EXTM3U\n";
    for (int i = 1; i <= 300; ++i)
        many += "C:\\ferry " + std::to_string(i) + ".mp3\n";
    // 300 numbers fill the answer (1023 characters for both hosts here): whole ones only, after the count.
    std::string fitting = "300";
    for (int i = 1; fitting.size() + 1 + std::to_string(i).size() <= 1023u; ++i)
        fitting += " " + std::to_string(i);
    // A title whose entry comes after the first read's 4096 bytes (the byte-order mark among them),
    // its line whole before them, or across them; the next read overwrites the first's bytes.
    auto across = [](size_t before) {
        return "#EXTM3U\r\nC:\\" + std::string(4054 - before, 'x') + ".mp3\r\n#EXTINF:1,Ferry Far\r\nC:\\far.mp3\r\n" +
               std::string(5000, 'y') + "\r\n";
    };
    struct Case {
        const char* what;
        std::string words;
        std::string playlist;
        bool ansi;
        bool written; // 120 sent
        std::string answer;
    };
    const Case cases[] = {
        {"the .m3u8", "ferry", three, false, true, "2 1 2"},
        {"the .m3u of an older player, in the ANSI code page", "caf\xE9", "C:\\Caf\xE9.mp3\r\n", true, true, "1 1"},
        {"an empty playlist", "ferry", "#EXTM3U\r\n", false, true, "0"},
        {"no word", " \t", three, false, false, "0"},
        {"seventeen words", "a b c d e f g h i j k l m n o p q", three, false, false, "0"},
        {"a cut answer", "ferry", many, false, true, fitting},
        {"a title before the first block's end", "ferry far", across(0), false, true, "1 2"},
        {"a title across it", "ferry far", across(10), false, true, "1 2"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.answer, Find(k.words, k.playlist, k.ansi)) << k.what;
        Messages sent = {VERSION, PLAY_STATE};
        if (k.written)
            sent.push_back(WRITE);
        EXPECT_EQ("", CompareMessages(sent, TakeMessages())) << k.what;
    }
    // An older player's .m3u in code page 932, where the second byte of 表 is a «\».
    StandinSetCodePage(932);
    EXPECT_EQ("1 1", Find("\x95\x5C", "C:\\\x95\x5C.mp3\r\n", true));
    StandinSetCodePage(1252);
    // No file at all, as beside a program that imitates the player: nothing from anywhere else.
    std::remove((m3u + "8").c_str());
    player.onWritePlaylist = nullptr;
    EXPECT_EQ("0", CallAsHost(GetParam(), LISTFIND, "ferry").answer);
}

} // namespace
