// Native dialogs: message boxes, questions and file choosers, shown without a
// nested main loop (no gtk_dialog_run) so the page and other commands keep
// running while a dialog is open.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <utility>

#include "../json.h"
#include "gobject_ptr.h"
#include "gtk_app.h"
#include "gtk_services.h"

namespace velmora::fw::gtk {

namespace {

// The interface is Chinese whatever the system's locale, so the buttons are
// too (GTK's own translations exist only where a zh_CN locale is installed).
// The dialog plug-in names its defaults by GTK's stock labels; a label the
// page chose is shown as it is.
std::string gtk_text(const char* label) {
    // Matching is on the whole label, underscore included. "_OK" and "_Yes" share one text, as do
    // "_Cancel" and "_No", while a label such as "Delete" finds no entry and comes back unchanged.
    static const std::pair<const char*, const char*> kChinese[] = {
        {"_OK", "确定"},     {"_Yes", "确定"},  {"_Cancel", "取消"}, {"_No", "取消"},
        {"_Select", "选择"}, {"_Open", "打开"}, {"_Save", "保存"},
    };
    // The string_view makes this compare characters rather than pointers, so the label must not be
    // null.
    for (const auto& [stock, text] : kChinese)
        if (std::string_view(label) == stock) return text;
    return label;
}

// There is no default case, so compilers that check switches can point out a newly added kind.
// Info leaves the switch and shares the final return, which also covers a value outside the
// enumerators.
GtkMessageType message_type(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning:
            return GTK_MESSAGE_WARNING;
        case MessageKind::Error:
            return GTK_MESSAGE_ERROR;
        case MessageKind::Info:
            break;
    }
    return GTK_MESSAGE_INFO;
}

/// "jpg" -> "*.[jJ][pP][gG]": GtkFileFilter globs are case-sensitive, and
/// cameras write upper-case extensions.
std::string caseless_glob(const std::string& ext) {
    // An empty extension counts as the wildcard and matches every file, instead of giving the
    // pattern "*." that would match almost none.
    if (ext == "*" || ext.empty()) return "*";
    std::string out = "*.";
    // Works byte by byte with ASCII-only tests, so digits, dots and the bytes of non-ASCII
    // characters are copied as they are: "mp4" becomes "*.[mM][pP]4" and "tar.gz" becomes
    // "*.[tT][aA][rR].[gG][zZ]".
    for (unsigned char c : ext) {
        if (g_ascii_isalpha(c)) {
            out += '[';
            out += static_cast<char>(g_ascii_tolower(c));
            out += static_cast<char>(g_ascii_toupper(c));
            out += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
            // Taken literally: an extension never means a pattern.
            out += '[';
            // A one-character bracket matches just that character: "a*" becomes "*.[aA][*]", which
            // does not match "x.abc".
            out += static_cast<char>(c);
            out += ']';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Each entry becomes one filter with a pattern per extension, and a file passes when one of those
// patterns matches. An empty list adds no filter, which leaves the chooser unrestricted.
void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const auto& f : filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, f.name.c_str());
        for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, caseless_glob(ext).c_str());
        gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    }
}

// stat follows symbolic links, so a link to a folder counts as a folder. A path that is missing or
// cannot be examined gives false, and callers then treat it as a file name.
bool is_dir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/// Owns a dialog's callback until the dialog is destroyed: the answer given
/// in "response" is delivered from "destroy", so the callback runs exactly
/// once even when the dialog goes away with its parent.
template <class Answer>
struct Pending {
    std::function<void(Answer)> done;
    // Starts as the fallback and keeps it if the dialog is destroyed without a response.
    Answer answer;
    // Turns the response into an answer while the dialog's widgets can still be queried.
    Answer (*read)(GtkWidget*, int response);

    // The raw Pending belongs to the dialog's signals from here on and is freed in the "destroy"
    // handler. Attach once per dialog, before presenting it, so that no response can come ahead of
    // the handlers.
    static void attach(GtkWidget* dialog, std::function<void(Answer)> done, Answer fallback,
                       Answer (*read)(GtkWidget*, int response)) {
        auto* p = new Pending{std::move(done), std::move(fallback), read};
        g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkWidget* d, int response, gpointer data) {
                             auto* self = static_cast<Pending*>(data);
                             // The chooser's selection has to be read before the next line
                             // destroys the widget that holds it.
                             self->answer = self->read(d, response);
                             // This runs the "destroy" handler before it returns, which deletes
                             // self. Nothing after this call may touch self.
                             gtk_widget_destroy(d);
                         }),
                         p);
        g_signal_connect(dialog, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                             auto* self = static_cast<Pending*>(data);
                             // Both members are moved to locals and the object is freed first, so
                             // the callback can do as it likes, such as opening another dialog,
                             // without depending on this Pending.
                             auto done = std::move(self->done);
                             auto answer = std::move(self->answer);
                             delete self;
                             done(std::move(answer));
                         }),
                         p);
    }
};

using Paths = std::optional<std::vector<std::string>>;
using Path = std::optional<std::string>;

// GTK hands over both the list and its strings, so each string is copied and freed, then the
// nodes. Cancelling, closing the window and accepting with no usable file all give nullopt; a
// caller never receives an empty vector.
Paths read_paths(GtkWidget* d, int response) {
    if (response != GTK_RESPONSE_ACCEPT) return std::nullopt;
    std::vector<std::string> out;
    GSList* list = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
    for (GSList* it = list; it; it = it->next) {
        out.emplace_back(static_cast<char*>(it->data));
        g_free(it->data);
    }
    g_slist_free(list);
    if (out.empty()) return std::nullopt;
    return out;
}

Path read_path(GtkWidget* d, int response) {
    if (response != GTK_RESPONSE_ACCEPT) return std::nullopt;
    gchar_ptr name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d)));
    // GTK returns null when no local file is selected, which counts as a cancel even though the
    // response was accept.
    if (!name) return std::nullopt;
    return std::string(name.get());
}

// Cancel, Escape and closing the window all arrive as other response codes and so count as false.
bool read_ok(GtkWidget*, int response) { return response == GTK_RESPONSE_OK; }

// Each method builds its dialog, hands the callback to Pending and returns at once, so the answer
// comes later through the callback on the main loop. The response codes given to the buttons must
// stay the ones the read functions test for.
class GtkDialogs final : public Dialogs {
public:
    explicit GtkDialogs(GtkApp& app) : app_(app) {}

    void open(OpenDialogOptions o, std::function<void(Paths)> done) override {
        assert_main_thread(app_.runtime(), "Dialogs::open");
        const auto action = o.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
        // The parent may be null, either because the caller did not ask for attachment or because
        // there is no main window.
        GtkWindow* parent = o.attach_to_main ? app_.gtk_window("main") : nullptr;
        const auto accept = gtk_text(o.directory ? "_Select" : "_Open");
        GtkWidget* d =
            gtk_file_chooser_dialog_new(title_or_default(o.title).c_str(), parent, action, gtk_text("_Cancel").c_str(),
                                        GTK_RESPONSE_CANCEL, accept.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(d);
        // Answers are delivered as file system paths, so places reachable only by URI are kept
        // out.
        gtk_file_chooser_set_local_only(chooser, TRUE);
        gtk_file_chooser_set_select_multiple(chooser, o.multiple);
        if (!o.directory) add_filters(chooser, o.filters);
        // An existing folder is entered; another path is taken as a file to select within its
        // folder.
        if (o.default_path && !o.default_path->empty()) {
            const auto& p = *o.default_path;
            if (is_dir(p))
                gtk_file_chooser_set_current_folder(chooser, p.c_str());
            else
                gtk_file_chooser_set_filename(chooser, p.c_str());
        }
        // Modal only with a parent, so an unattached dialog does not block the other windows.
        gtk_window_set_modal(GTK_WINDOW(d), parent != nullptr);
        Pending<Paths>::attach(d, std::move(done), std::nullopt, &read_paths);
        gtk_window_present(GTK_WINDOW(d));
    }

    void save(SaveDialogOptions o, std::function<void(Path)> done) override {
        assert_main_thread(app_.runtime(), "Dialogs::save");
        GtkWindow* parent = app_.gtk_window("main");
        GtkWidget* d = gtk_file_chooser_dialog_new(
            title_or_default(o.title).c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, gtk_text("_Cancel").c_str(),
            GTK_RESPONSE_CANCEL, gtk_text("_Save").c_str(), GTK_RESPONSE_ACCEPT, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(d);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        // GTK asks about replacing an existing file before it sends the accept response, so the
        // callback sees the path only after the user has agreed.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        add_filters(chooser, o.filters);
        if (o.default_path && !o.default_path->empty()) {
            const std::filesystem::path p(*o.default_path);
            if (is_dir(p.string())) {
                gtk_file_chooser_set_current_folder(chooser, p.c_str());
            } else {
                // The file to save often does not exist yet, so folder and suggested name are set
                // separately. "/home/u/a.txt" opens "/home/u" with "a.txt" typed in; a bare
                // "a.txt", or one whose folder is missing, sets the name alone.
                if (p.has_parent_path() && is_dir(p.parent_path().string()))
                    gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
                gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
            }
        }
        gtk_window_set_modal(GTK_WINDOW(d), parent != nullptr);
        Pending<Path>::attach(d, std::move(done), std::nullopt, &read_path);
        gtk_window_present(GTK_WINDOW(d));
    }

    void message(MessageOptions o, std::function<void()> done) override {
        assert_main_thread(app_.runtime(), "Dialogs::message");
        GtkWidget* d = message_dialog(o);
        gtk_dialog_add_button(GTK_DIALOG(d), gtk_text(o.ok_label ? o.ok_label->c_str() : "_OK").c_str(),
                              GTK_RESPONSE_OK);
        // The bool is only there to reuse Pending: done runs however the box is closed.
        Pending<bool>::attach(
            d, [done = std::move(done)](bool) { done(); }, false, &read_ok);
        gtk_window_present(GTK_WINDOW(d));
    }

    void ask(MessageOptions o, std::function<void(bool)> done) override {
        assert_main_thread(app_.runtime(), "Dialogs::ask");
        GtkWidget* d = message_dialog(o);
        gtk_dialog_add_button(GTK_DIALOG(d), gtk_text(o.cancel_label ? o.cancel_label->c_str() : "_Cancel").c_str(),
                              GTK_RESPONSE_CANCEL);
        gtk_dialog_add_button(GTK_DIALOG(d), gtk_text(o.ok_label ? o.ok_label->c_str() : "_OK").c_str(),
                              GTK_RESPONSE_OK);
        // Enter must not confirm an irreversible step by accident: a warning
        // asks with cancel as the default.
        gtk_dialog_set_default_response(GTK_DIALOG(d),
                                        o.kind == MessageKind::Warning ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK);
        // The fallback is false, so a question that is destroyed unanswered counts as declined.
        Pending<bool>::attach(d, std::move(done), false, &read_ok);
        gtk_window_present(GTK_WINDOW(d));
    }

private:
    std::string title_or_default(const std::string& title) const {
        return title.empty() ? app_.context().settings.product_name : title;
    }

    GtkWidget* message_dialog(const MessageOptions& o) {
        GtkWindow* parent = app_.gtk_window("main");
        // The text goes through "%s" so that a percent sign in the message is not read as a
        // format. No stock buttons are requested, because the callers add their own with
        // translated labels.
        GtkWidget* d = gtk_message_dialog_new(parent, parent ? GTK_DIALOG_MODAL : GtkDialogFlags(0),
                                              message_type(o.kind), GTK_BUTTONS_NONE, "%s", o.message.c_str());
        gtk_window_set_title(GTK_WINDOW(d), title_or_default(o.title).c_str());
        return d;
    }

    GtkApp& app_;
};

#ifdef VELMORA_TEST_HOOKS
// End-to-end tests answer dialogs from a script instead of a person. The
// harness names a JSON file in VELMORA_TEST_DIALOGS holding an array of
// answers, taken first in first out: {"open": [paths] | null},
// {"save": path | null}, {"ask": bool}, {"message": null}. Every dialog is
// logged as one JSON line to the same path + ".log". A dialog whose next
// answer is missing or of another kind is cancelled, and the log says so.
class ScriptFileDialogs final : public Dialogs {
public:
    ScriptFileDialogs(GtkApp& app, std::string script) : app_(app), script_(std::move(script)) {}

    void open(OpenDialogOptions o, std::function<void(Paths)> done) override {
        json filters = json::array();
        for (const auto& f : o.filters) filters.push_back({{"name", f.name}, {"extensions", f.extensions}});
        auto answer = take("open", {{"title", o.title},
                                    {"filters", filters},
                                    {"multiple", o.multiple},
                                    {"directory", o.directory},
                                    {"defaultPath", o.default_path ? json(*o.default_path) : json()},
                                    {"attachToMain", o.attach_to_main}});
        Paths paths;
        // An empty array leaves paths unset, matching read_paths, where an empty selection is a
        // cancel.
        if (answer.is_array() && !answer.empty()) paths = answer.get<std::vector<std::string>>();
        later([done = std::move(done), paths = std::move(paths)] { done(paths); });
    }

    void save(SaveDialogOptions o, std::function<void(Path)> done) override {
        json filters = json::array();
        for (const auto& f : o.filters) filters.push_back({{"name", f.name}, {"extensions", f.extensions}});
        auto answer = take("save", {{"title", o.title},
                                    {"filters", filters},
                                    {"defaultPath", o.default_path ? json(*o.default_path) : json()}});
        Path path;
        if (answer.is_string()) path = answer.get<std::string>();
        later([done = std::move(done), path = std::move(path)] { done(path); });
    }

    void message(MessageOptions o, std::function<void()> done) override {
        // The answer itself carries nothing; the call consumes the script entry and writes the log
        // line.
        take("message", describe(o));
        later(std::move(done));
    }

    void ask(MessageOptions o, std::function<void(bool)> done) override {
        auto answer = take("ask", describe(o));
        const bool yes = answer.is_boolean() && answer.get<bool>();
        later([done = std::move(done), yes] { done(yes); });
    }

private:
    json describe(const MessageOptions& o) const {
        // Indexed by the numeric value of the kind, so the order here must follow MessageKind.
        static const char* kinds[] = {"info", "warning", "error"};
        return {{"title", o.title.empty() ? app_.context().settings.product_name : o.title},
                {"message", o.message},
                {"level", kinds[static_cast<int>(o.kind)]},
                {"okLabel", o.ok_label ? json(*o.ok_label) : json()},
                {"cancelLabel", o.cancel_label ? json(*o.cancel_label) : json()}};
    }

    // Answers arrive like a person's: on a later turn of the main loop.
    void later(std::function<void()> fn) { app_.runtime().run_on_main(std::move(fn)); }

    // The script file itself is the queue, read and rewritten for each dialog under the lock. With
    // [{"ask":true},{"save":null}], take("ask") returns true and leaves [{"save":null}]; a
    // following take("open") logs "mismatch", returns null and leaves that entry at the front.
    json take(const std::string& kind, json shown) {
        std::lock_guard lock(mu_);
        json answers = json::array();
        {
            std::ifstream in(script_);
            // Parsing without exceptions yields a discarded value for bad JSON. That is not an
            // array, so it ends up as an empty script and the dialog is logged as "unscripted".
            if (in) answers = json::parse(in, nullptr, false);
        }
        if (!answers.is_array()) answers = json::array();
        // Stays null unless an entry matches, and callers read null as a cancel.
        json answer;
        std::string outcome = "answered";
        if (answers.empty()) {
            outcome = "unscripted";
        } else if (!answers.front().is_object() || !answers.front().contains(kind)) {
            outcome = "mismatch";
        } else {
            answer = answers.front()[kind];
            answers.erase(answers.begin());
            std::ofstream(script_, std::ios::trunc) << answers.dump();
        }
        shown["kind"] = kind;
        shown["outcome"] = outcome;
        // Appends one line per dialog. Invalid UTF-8 in a title or path is replaced, since a
        // strict dump would throw.
        std::ofstream(script_ + ".log", std::ios::app)
            << shown.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
        return answer;
    }

    GtkApp& app_;
    std::string script_;
    std::mutex mu_;
};
#endif

}  // namespace

std::unique_ptr<Dialogs> make_gtk_dialogs(GtkApp& app) {
#ifdef VELMORA_TEST_HOOKS
    // An unset or empty variable falls through to the real dialogs.
    if (const char* script = std::getenv("VELMORA_TEST_DIALOGS"); script && *script)
        return std::make_unique<ScriptFileDialogs>(app, script);
#endif
    return std::make_unique<GtkDialogs>(app);
}

}  // namespace velmora::fw::gtk
