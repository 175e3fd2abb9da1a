#pragma once
// Desktop services the product's commands and the plug-ins use. The GTK
// implementations live in gtk/, scriptable fakes in headless/.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bytes.h"
#include "result.h"

namespace velmora::fw {

struct FileFilter {
    std::string name;
    /// Extensions without the dot; matching ignores letter case.
    std::vector<std::string> extensions;
};

struct OpenDialogOptions {
    std::string title;
    std::vector<FileFilter> filters;
    bool multiple = false;
    bool directory = false;
    std::optional<std::string> default_path;
    /// Modal to the main window; folder pickers of the commands leave the
    /// main window usable and set this to false.
    bool attach_to_main = true;
};

struct SaveDialogOptions {
    std::string title;
    std::vector<FileFilter> filters;
    std::optional<std::string> default_path;
};

enum class MessageKind { Info, Warning, Error };

struct MessageOptions {
    std::string title;  // empty: the product name
    std::string message;
    MessageKind kind = MessageKind::Info;
    std::optional<std::string> ok_label;
    std::optional<std::string> cancel_label;
};

/// Native dialogs. Call on the main thread; each callback runs once, on the
/// main thread.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    /// Chosen paths, or nullopt when cancelled.
    virtual void open(OpenDialogOptions options, std::function<void(std::optional<std::vector<std::string>>)> done) = 0;
    virtual void save(SaveDialogOptions options, std::function<void(std::optional<std::string>)> done) = 0;
    virtual void message(MessageOptions options, std::function<void()> done) = 0;
    /// A question with OK/Cancel (or the given labels): true for OK.
    virtual void ask(MessageOptions options, std::function<void(bool)> done) = 0;
};

struct ClipboardPixels {
    int width = 0, height = 0;
    /// RGBA, 8 bits per channel, rows without padding.
    std::vector<std::uint8_t> rgba;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    /// Reads an image from the clipboard (main thread); nullopt when it holds none.
    virtual void read_image(std::function<void(Result<std::optional<ClipboardPixels>>)> done) = 0;
    /// Reads the clipboard's text as UTF-8 (main thread), whatever text
    /// target its owner offers; nullopt when it holds no text.
    virtual void read_text(std::function<void(Result<std::optional<std::string>>)> done) = 0;
};

/// The desktop's file manager and default handlers.
class Desktop {
public:
    virtual ~Desktop() = default;
    /// Shows `path` selected in the file manager (or opens its folder).
    virtual Status reveal(const std::string& path) = 0;
    virtual Status open_folder(const std::string& path) = 0;
    /// Opens an address with the desktop's default handler.
    virtual Status open_uri(const std::string& uri) = 0;
};

}  // namespace velmora::fw
