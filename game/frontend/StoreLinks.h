#pragma once

#include <string>
#include <string_view>

// The outside links of this build, made from its settings (store host, package, developer
// name, privacy page).
namespace store_links {

std::string appDetails();                             // the store page of this game
std::string appDetailsFor(std::string_view package);  // the store page of a package
std::string developerPage();                          // the maker's page in the store
std::string developerPageFor(std::string_view developer);
std::string privacyPolicy();

// Percent-encodes everything but unreserved characters, for a query value.
std::string encodeQueryValue(std::string_view value);

}  // namespace store_links
