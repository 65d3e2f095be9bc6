#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/cache_state.h"
#include "platform/platform.h"
#include "tests/model/model_ansi_code_page.h"
#include "tests/model/model_file_system.h"
#include "tests/model/model_list_box.h"
#include "tests/model/model_user_interface.h"
#include "tests/support/package_fixture.h"

// A host platform over a fresh temporary folder, and the state a main window would own.
struct Fixture {
    ModelListBox list;
    ModelUserInterface ui;
    ModelFileSystem files;
    ModelAnsiCodePage codePage;
    Platform platform{list, ui, files, codePage};
    CacheState state;
};

// Index bytes from lines, each ended by CR LF.
std::string IndexBytes(const std::vector<std::string>& lines);

// "guid=fileName" for each entry of the table.
std::vector<std::string> EntryTexts(const CacheTable& table);

// An Unreal package of this file version laid out as the game saves one (PackageFixture):
// header, GUID and generations from version 68 on, name table, `body`, import and export
// tables.
std::string PackageBytes(uint16_t version, const std::array<uint32_t, 4>& guid = {},
                         const std::string& body = std::string(20, 'x'), uint32_t generations = 1);

// The .uz2 form of these bytes, as the program's writer makes it.
std::string Uz2Of(const std::string& bytes);
