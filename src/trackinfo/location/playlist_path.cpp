/*
 * Builds the path of the player's playlist file: WINAMP.m3u in the folder that paths.ini names, or
 * in the program folder when paths.ini is missing or names none.
 */
#include "playlist_path.h"

#include <cstring>

#include "../../text/text.h"
#include "program_folder.h"
#include "settings_folder.h"

namespace {

constexpr char PLAYLIST_FILE[] = "WINAMP.m3u";

} // namespace

bool GetPlaylistPath(WCHAR (&path)[PATH_BUFFER], const PlayerProgram& program)
{
    path[0] = 0;
    WCHAR programFolder[PATH_BUFFER];
    if (FindProgramFolder(program, programFolder) == ProgramFrom::Nowhere)
        return false;
    WCHAR settings[PATH_BUFFER];
    const WCHAR* folder = programFolder;
    size_t folderLength = TextLength(programFolder);
    switch (ReadSettingsFolder(programFolder, program.is64, settings)) {
    case SettingsFrom::Unusable:
        return false;
    case SettingsFrom::Folder:
        folder = settings;
        folderLength = TextLength(settings);
        // The program folder keeps its trailing `\`; the settings folder gets one here.
        settings[folderLength++] = '\\';
        break;
    case SettingsFrom::ProgramFolder:
        break;
    }
    // `sizeof` counts the name's zero, so a path that passes leaves room for the terminator.
    if (folderLength + sizeof PLAYLIST_FILE > PATH_BUFFER)
        return false;
    std::memcpy(path, folder, folderLength * sizeof(WCHAR));
    for (size_t i = 0; i < sizeof PLAYLIST_FILE; ++i)
        path[folderLength + i] = static_cast<WCHAR>(PLAYLIST_FILE[i]);
    return true;
}
