#pragma once
// The host's commands. Each reads its arguments first (Args), then
// works; what it returns is the request's one reply.
#include "../framework/app.h"

namespace velmora::host {

#define VELMORA_COMMAND(name) fw::CommandResult name(fw::AppHandle& app, const fw::InvokeRequest& request)

// Files (file_commands.cpp)
VELMORA_COMMAND(cmd_get_file_stats);
VELMORA_COMMAND(cmd_read_file_binary);
VELMORA_COMMAND(cmd_read_file_content);
VELMORA_COMMAND(cmd_write_file_content);
VELMORA_COMMAND(cmd_read_directory);
// Folder pickers and the file manager
VELMORA_COMMAND(cmd_select_folder);
VELMORA_COMMAND(cmd_select_output_folder);
VELMORA_COMMAND(cmd_open_file_location);
// Download
VELMORA_COMMAND(cmd_download_file);
// Clipboard
VELMORA_COMMAND(cmd_read_clipboard_image);
// Models folder
VELMORA_COMMAND(cmd_get_model_dir);
VELMORA_COMMAND(cmd_open_model_folder);
VELMORA_COMMAND(cmd_delete_model_file);
VELMORA_COMMAND(cmd_get_model_settings);
// Updates (update_commands.cpp)
VELMORA_COMMAND(cmd_get_remote_settings);
VELMORA_COMMAND(cmd_download_update);
VELMORA_COMMAND(cmd_run_update_installer);

#undef VELMORA_COMMAND

}  // namespace velmora::host
