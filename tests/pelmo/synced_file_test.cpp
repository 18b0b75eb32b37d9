#include <pelmo/filesystem/operations.hpp>
#include <pelmo/filesystem/synced_file.hpp>
#include <pelmo/system_error.hpp>

#include <support/ReadFile.h>
#include <support/ScopedNoPermissionOverride.h>
#include <support/TempDir.h>

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = boost::filesystem;

// A folder that can be written but not opened cannot be synced, so the failure
// shows that the commit syncs the folder after its rename.
TEST(SyncedFile, CommitSyncsTheFolderAfterTheRename)
{
    support::TempDir dir;
    const fs::path target = dir.Path() / "file";
    pelmo::filesystem::synced_file file(target);
    file.write("new", 3);
    EXPECT_TRUE(std::regex_match(file.path().filename().string(), std::regex(R"(file\.tmp-[A-Za-z0-9]{6})")));
    EXPECT_EQ(fs::status(file.path()).permissions(), fs::owner_read | fs::owner_write);
    fs::permissions(dir.Path(), fs::owner_write | fs::owner_exe);
    {
        support::ScopedNoPermissionOverride asEveryUser;
        EXPECT_THROW(file.commit(), pelmo::system_error);
    }
    fs::permissions(dir.Path(), fs::owner_all);
    EXPECT_EQ(support::ReadFile(target), "new");
    EXPECT_EQ(support::FileNames(dir.Path()), std::set<std::string>{"file"});
}

// In a folder that others can write, what they planted under the names that
// saves used to write through is neither followed nor removed; nor is a link
// at the very name that a save picks for its temporary file: the save tries
// other names, and fails rather than follow it.
TEST(SyncedFile, CopyNeverWritesThroughAPlantedLink)
{
    support::TempDir dir;
    const fs::path victim = dir.Path() / "victim";
    pelmo::filesystem::write_file_synced(victim, "precious");
    pelmo::filesystem::write_file_synced(dir.Path() / "source", "document");
    fs::create_symlink(victim, dir.Path() / "doc.pdf.tmp");

    pelmo::filesystem::replace_with_copy(dir.Path() / "source", dir.Path() / "doc.pdf");
    EXPECT_EQ(support::ReadFile(dir.Path() / "doc.pdf"), "document");
    EXPECT_EQ(support::ReadFile(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "doc.pdf.tmp"));
    EXPECT_EQ(support::FileNames(dir.Path()), (std::set<std::string>{"doc.pdf", "doc.pdf.tmp", "source", "victim"}));

    fs::create_symlink(victim, dir.Path() / "new.pdf.tmp-AAAAAA");
    pelmo::filesystem::synced_file::fix_name_suffix("AAAAAA");
    EXPECT_THROW(pelmo::filesystem::replace_with_copy(dir.Path() / "source", dir.Path() / "new.pdf"),
                 pelmo::system_error);
    pelmo::filesystem::synced_file::fix_name_suffix("");
    EXPECT_EQ(support::ReadFile(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "new.pdf.tmp-AAAAAA"));
    EXPECT_FALSE(fs::exists(dir.Path() / "new.pdf"));
}

// Settings, data and keys are the user's alone; a document the user saves
// is as readable as the umask makes a new file, or as the file it replaces.
TEST(SyncedFile, ADocumentTakesTheUmasksModeOrThatOfTheFileItReplacesAndAnythingElseIs0600)
{
    using readers = pelmo::filesystem::synced_file::readers;
    const struct {
        mode_t umask;
        readers who;
        std::optional<mode_t> replaced;
        mode_t expected;
    } cases[] = {
        {022, readers::document, std::nullopt, 0644}, {077, readers::document, std::nullopt, 0600},
        {002, readers::document, std::nullopt, 0664}, {022, readers::document, 0640, 0640},
        {077, readers::document, 0644, 0644},         {022, readers::owner, std::nullopt, 0600},
        {022, readers::owner, 0644, 0600},
    };
    support::TempDir dir;
    pelmo::filesystem::write_file_synced(dir.Path() / "source", "document");
    const mode_t saved = ::umask(022);
    for (const auto& c : cases) {
        const fs::path target = dir.Path() / "saved.pdf";
        fs::remove(target);
        if (c.replaced) {
            pelmo::filesystem::write_file_synced(target, "older");
            ::chmod(target.c_str(), *c.replaced);
        }
        ::umask(c.umask);
        pelmo::filesystem::replace_with_copy(dir.Path() / "source", target, c.who);
        ::umask(022);
        struct stat status {};
        ASSERT_EQ(::stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, c.expected) << std::oct << c.umask << " " << (c.replaced ? *c.replaced : 0);
        EXPECT_EQ(support::ReadFile(target), "document");
    }
    ::umask(saved);
}

} // namespace
