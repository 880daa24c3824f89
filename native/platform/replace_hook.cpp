/*
 * Holds the hook in one atomic pointer, so that installing a hook and fetching the previous one is
 * a single step.
 */
#include "platform/replace_hook.h"

#include <atomic>

namespace orvek {

namespace {
std::atomic<ReplaceHook> replace_hook_installed{nullptr};
}  // namespace

ReplaceHook set_replace_hook(ReplaceHook hook) { return replace_hook_installed.exchange(hook); }

namespace platform_detail {
void run_replace_hook() {
  if (const ReplaceHook hook = replace_hook_installed.load()) hook();
}
}  // namespace platform_detail

}  // namespace orvek
