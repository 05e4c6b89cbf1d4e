// The site's one script, a progressive enhancement of pages that work
// without it:
// - the music: the menu's four buttons drive the page's one player, which
//   starts the first track on the visitor's first click or key (browsers
//   refuse sound before that); the tracks go round in the reader's order;
// - one shell: a link to another page of the site fetches that page and
//   swaps in its content and title (history.pushState), so the player plays
//   on; where pages cannot be fetched (a site opened from the disk) links are
//   followed as plain links;
// - pictures: shown at the largest whole multiple of their size that fits
//   the content, and at full size in a dialog on a click.
#pragma once

#include <string_view>

namespace site {

inline constexpr std::string_view kScriptName = "site.js";

std::string_view SiteScript();

}  // namespace site
