#pragma once
// A test hook into the whole-file writers: called once the new content is on
// disk and before it is moved into place (durable_replace's rename,
// create_new_file's link). Tests set it to end the process at that moment and
// look at what it leaves behind; no real run sets it.
namespace orvek {

using ReplaceHook = void (*)();

// Installs hook (nullptr removes it); returns the one it replaces.
ReplaceHook set_replace_hook(ReplaceHook hook);

namespace platform_detail {
// Calls the hook when one is installed.
void run_replace_hook();
}  // namespace platform_detail

}  // namespace orvek
