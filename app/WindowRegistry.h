#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <type_traits>
#include <vector>

class TfDBCommand;
class TfDBData;
class TWindowRegistry;

// What a window is handed when start-up creates it. Windows outside app/ never see this
// struct: their table line passes them the modules (and the parent) as plain arguments.
struct TWindowContext
{
    TfDBData &data;
    TfDBCommand &command;
    TWindowRegistry &windows;
    QWidget *mainForm = nullptr; // the parent of every window after the main one
};

// How the menu shows a window.
enum class TWindowShow {
    Dialog, // modal, run through the dialog seam; most are shown by the windows that use them
    Child, // a maximised child of the main window, minimised inside it when closed
    HidingChild, // a maximised child that turns back into a hidden window when closed
};

// One line of the window table.
struct TWindowEntry
{
    const char *instance; // the global instance name ("fAgreement")
    QWidget *(*create)(const TWindowContext &); // nullptr: the window is not built yet
    TWindowShow show;
};

// Builds a window of class T with the arguments its constructor takes, the modules first:
// (TfDBData &, TfDBCommand &, QWidget *parent), (TfDBData &, QWidget *parent) or
// (QWidget *parent). The main window takes the context itself.
template<class T> QWidget *createWindow(const TWindowContext &c)
{
    if constexpr (std::is_constructible_v<T, const TWindowContext &>)
        return new T(c);
    else if constexpr (std::is_constructible_v<T, TfDBData &, TfDBCommand &, QWidget *>)
        return new T(c.data, c.command, c.mainForm);
    else if constexpr (std::is_constructible_v<T, TfDBData &, QWidget *>)
        return new T(c.data, c.mainForm);
    else
        return new T(c.mainForm);
}

// Every window of the program, each created once at start-up in the order of the table,
// and found afterwards by its instance name.
class TWindowRegistry
{
public:
    // The table, in start-up order; the main window is its first line.
    static const std::vector<TWindowEntry> &table();

    TWindowRegistry() = default;
    TWindowRegistry(const TWindowRegistry &) = delete;
    TWindowRegistry &operator=(const TWindowRegistry &) = delete;

    // Creates every built window of the table in order. The first becomes the parent (and
    // the owner) of the rest; it is returned and its caller owns it.
    QWidget *CreateAll(TfDBData &data, TfDBCommand &command);

    // The table line of an instance name, or nullptr when the program has no such window.
    static const TWindowEntry *entry(const QString &instance);
    // The window created under that name; nullptr when it is not built (or already gone).
    QWidget *window(const QString &instance) const;
    // The same, as its class; nullptr when not built or of another class.
    template<class T> T *find(const QString &instance) const
    {
        return qobject_cast<T *>(window(instance));
    }
    // The same for a window that must be there: throws std::logic_error otherwise.
    template<class T> T &get(const QString &instance) const
    {
        T *w = find<T>(instance);
        if (!w)
            throw std::logic_error("window " + instance.toStdString() + " is not built");
        return *w;
    }

private:
    std::vector<std::pair<const TWindowEntry *, QPointer<QWidget>>> m_windows;
};
