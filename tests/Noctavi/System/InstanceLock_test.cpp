/*
 * Tests where the single-instance lock file is placed and that only one InstanceLock holds it at a
 * time. The lock goes in XDG_RUNTIME_DIR when that folder is usable, and otherwise in a per-user
 * folder under the temporary folder that TMPDIR selects.
 */
#include <Noctavi/System/InstanceLock.h>

#include <support/ScopedEnv.h>
#include <support/TempDir.h>

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <initializer_list>
#include <unistd.h>

namespace {

namespace fs = boost::filesystem;

TEST(InstanceLock, OneHolderAtATimeInTheRuntimeFolderElseInThePrivateTemporaryFolder)
{
    const support::TempDir folder;
    const support::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.Path().string());
    System::InstanceLock first;
    System::InstanceLock second;
    EXPECT_TRUE(first.TryLock());
    // Locking again while already holding the lock succeeds rather than failing.
    EXPECT_TRUE(first.TryLock()) << "held already";
    EXPECT_FALSE(second.TryLock());
    first.Unlock();
    EXPECT_TRUE(second.TryLock());
    EXPECT_EQ(System::InstanceLock::GetPath(), (folder.Path() / "HollvikNoctavi.lock").string());
    // The lock file is readable and writable by its owner only.
    EXPECT_EQ(fs::status(System::InstanceLock::GetPath()).permissions(), fs::owner_read | fs::owner_write);

    // Setting TMPDIR keeps the fallback path inside the test folder, where it can be predicted.
    const support::ScopedEnv temporary("TMPDIR", folder.Path().string());
    // Another user could plant a lock and a channel in a folder open to them.
    const fs::path groupWritable = folder.Path() / "group", open = folder.Path() / "open";
    fs::create_directory(groupWritable);
    fs::permissions(groupWritable, fs::owner_all | fs::group_write);
    fs::create_directory(open);
    fs::permissions(open, fs::owner_all | fs::others_write);
    fs::create_directory_symlink(folder.Path(), folder.Path() / "link");
    // Empty, relative, missing, group-writable, others-writable and symlinked values are each
    // refused, and the path falls back to a folder under the temporary one named with the user's
    // id.
    for (const std::string& unusable :
         std::initializer_list<std::string>{"", "relative/run", "/no/such/folder", groupWritable.string(),
                                            open.string(), (folder.Path() / "link").string()}) {
        const support::ScopedEnv noRuntime("XDG_RUNTIME_DIR", unusable);
        EXPECT_EQ(System::InstanceLock::GetPath(), folder.Folder() + "Hollvik-" + std::to_string(getuid()) +
                                                       "/Noctavi/HollvikNoctavi.lock");
    }
}

// A folder of another user is theirs to fill, whatever its mode.
TEST(InstanceLock, ARuntimeFolderOwnedByAnotherUserIsNotUsed)
{
    // Giving a folder to another owner needs root, so the test is skipped for other users.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const support::TempDir folder;
    const support::ScopedEnv temporary("TMPDIR", folder.Path().string());
    const fs::path theirs = folder.Path() / "theirs";
    fs::create_directory(theirs);
    fs::permissions(theirs, fs::owner_all);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    const support::ScopedEnv runtime("XDG_RUNTIME_DIR", theirs.string());
    EXPECT_EQ(System::InstanceLock::GetPath(),
              folder.Folder() + "Hollvik-" + std::to_string(getuid()) + "/Noctavi/HollvikNoctavi.lock");
}

} // namespace
