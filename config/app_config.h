#pragma once
// The compiled-in configuration of the product.
#include "../src/framework/config.h"

namespace velmora::config {

/// Builds the whole context: settings, asset table, package description,
/// permission set and the window icon.
fw::AppContext app_context();

fw::AppSettings app_settings();
fw::PackageDescription package_description();
fw::PermissionSet permission_set();
/// The content security policy text of the page.
std::string content_security_policy();

/// Fills the table from the assets compiled into the executable (generated
/// at build time; an empty table in builds without the interface).
void fill_embedded_assets(fw::EmbeddedAssetTable& table);

}  // namespace velmora::config
