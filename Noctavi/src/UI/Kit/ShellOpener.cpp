/*
 * Exposes System::OpenPath through one static seam returned by OpenInShell.
 */
#include <Noctavi/UI/Kit/ShellOpener.h>

#include <Noctavi/System/Shell.h>

namespace UI {

ShellOpenerSeam& OpenInShell()
{
    static ShellOpenerSeam seam(&System::OpenPath);
    return seam;
}

} // namespace UI
