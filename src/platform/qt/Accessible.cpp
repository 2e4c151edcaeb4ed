/*
 * Presents the items that a window draws itself to assistive technologies, as if each were a
 * control of its own. Once the factory is installed, Qt asks it for an object's interface, and a
 * widget that is an AccessibleSource gets a window interface, which makes item interfaces on
 * demand and keeps them by item id. Questions are answered from the widget's present item list,
 * while NotifyAccessible finds the same interfaces and sends listeners the matching events. The
 * only item data kept between calls is the name and text last told, needed to see what changed.
 */
#include "platform/qt/Accessible.h"

#include "platform/qt/QtConvert.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <map>
#include <optional>

namespace platform::qt {
namespace {

// With no default label, a compiler can warn when a role is added to the enumeration but not here.
// None and unlisted values end as NoRole.
QAccessible::Role RoleOf(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Button:
        return QAccessible::Button;
    case AccessibleRole::Label:
        return QAccessible::StaticText;
    case AccessibleRole::ProgressBar:
        return QAccessible::ProgressBar;
    case AccessibleRole::EditField:
        return QAccessible::EditableText;
    case AccessibleRole::List:
        return QAccessible::List;
    case AccessibleRole::ListItem:
        return QAccessible::ListItem;
    case AccessibleRole::None:
        break;
    }
    return QAccessible::NoRole;
}

// A cast across to an unrelated base, so it has to be dynamic. It gives null for a null widget as
// well as for one that draws no accessible items, and callers test only for that.
AccessibleSource* SourceOf(QWidget* widget) {
    return dynamic_cast<AccessibleSource*>(widget);
}

// Asks the widget for its list anew at each call, so the result is a snapshot. It is empty when
// the widget is no source or no longer lists the id; if an id were repeated, the first would win.
std::optional<AccessibleItem> FindItem(QWidget* widget, std::uintptr_t id) {
    AccessibleSource* source = SourceOf(widget);
    if (!source)
        return std::nullopt;
    for (AccessibleItem& item : source->AccessibleItems())
        if (item.id == id)
            return std::move(item);
    return std::nullopt;
}

// Picks one level of the tree and keeps the source's order, which decides child indexes and which
// of two overlapping items is on top. Parent 0 means the window itself, so an item that has
// children needs a nonzero id. With item 1 under parent 0 and items 2 and 3 under parent 1, asking
// for 0 gives item 1 and asking for 1 gives items 2 and 3.
std::vector<AccessibleItem> ItemsIn(QWidget* widget, std::uintptr_t parent) {
    std::vector<AccessibleItem> items;
    if (AccessibleSource* source = SourceOf(widget))
        for (AccessibleItem& item : source->AccessibleItems())
            if (item.parent == parent)
                items.push_back(std::move(item));
    return items;
}

// Declared ahead because the helpers below need it, while its definition needs WindowInterface,
// which is itself built on these helpers.
QAccessibleInterface* InterfaceOfItem(QWidget* window, std::uintptr_t item);

// The children of a window or of an item (a list's items) by their ids.
int IndexAmong(QWidget* window, std::uintptr_t parent, const QAccessibleInterface* child) {
    // Comparing pointers works because a window keeps one interface per item id. Looking for a
    // child may create interfaces for the items passed on the way.
    const std::vector<AccessibleItem> items = ItemsIn(window, parent);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (InterfaceOfItem(window, items[i].id) == child)
            return static_cast<int>(i);
    return -1;
}

// The index counts within one parent and holds only for the present list; one out of range, even
// by a list that has just shrunk, gives null.
QAccessibleInterface* ChildAmong(QWidget* window, std::uintptr_t parent, int index) {
    const std::vector<AccessibleItem> items = ItemsIn(window, parent);
    if (index < 0 || index >= static_cast<int>(items.size()))
        return nullptr;
    return InterfaceOfItem(window, items[static_cast<std::size_t>(index)].id);
}

QAccessibleInterface* ChildAtAmong(QWidget* window, std::uintptr_t parent, int x, int y) {
    // Qt asks in screen coordinates, whereas item bounds are relative to the window.
    const QPoint p = window->mapFromGlobal(QPoint(x, y));
    const std::vector<AccessibleItem> items = ItemsIn(window, parent);
    // The last drawn is on top.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->bounds.Contains({p.x(), p.y()}))
            return InterfaceOfItem(window, it->id);
    return nullptr;
}

// Looks at direct children only: a focused list item is found by asking the list, not the window.
QAccessibleInterface* FocusAmong(QWidget* window, std::uintptr_t parent) {
    for (const AccessibleItem& item : ItemsIn(window, parent))
        if (item.focused)
            return InterfaceOfItem(window, item.id);
    return nullptr;
}

// One item of a window. It holds only the item's id and reads the rest from the window at each
// question, so it never tells an old state.
class ItemInterface final : public QAccessibleInterface,
                            public QAccessibleActionInterface,
                            public QAccessibleValueInterface,
                            public QAccessibleTextInterface {
public:
    ItemInterface(QWidget* window, std::uintptr_t id) : FWindow(window), FId(id) {}

    // Every answer below goes through here or the helpers above. Once the window is destroyed or
    // stops listing the id, the result is empty, and each caller has to handle that.
    std::optional<AccessibleItem> Current() const {
        return FWindow ? FindItem(FWindow, FId) : std::nullopt;
    }

    // QAccessibleInterface
    bool isValid() const override { return Current().has_value(); }
    // An item has no QObject behind it. Qt therefore can't tie this interface to an object's
    // lifetime, and WindowInterface has to delete it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FWindow ? FWindow->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        if (!FWindow)
            return nullptr;
        const auto item = Current();
        // A parent id of 0 leads to the window's interface, and so does an item that is gone, so
        // the way up still ends at a real window.
        return item && item->parent ? InterfaceOfItem(FWindow, item->parent)
                                    : QAccessible::queryAccessibleInterface(FWindow);
    }
    QAccessibleInterface* child(int index) const override {
        return FWindow ? ChildAmong(FWindow, FId, index) : nullptr;
    }
    int childCount() const override {
        return FWindow ? static_cast<int>(ItemsIn(FWindow, FId).size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return FWindow ? IndexAmong(FWindow, FId, child) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return FWindow ? ChildAtAmong(FWindow, FId, x, y) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return FWindow ? FocusAmong(FWindow, FId) : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        const auto item = Current();
        if (!item)
            return {};
        switch (t) {
        case QAccessible::Name:
            return ToQString(item->name);
        case QAccessible::Description:
            return ToQString(item->description);
        case QAccessible::Value:
            return ToQString(item->text);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const auto item = Current();
        if (!item || !FWindow)
            return {};
        const TRect& b = item->bounds;
        // Only the corner is mapped to the screen; the size carries over. With the window's client
        // area at (100, 50), an item at (10, 20) that is 30 by 40 gives (110, 70) and 30 by 40.
        return {FWindow->mapToGlobal(QPoint(b.Left, b.Top)), QSize(b.Width(), b.Height())};
    }

    QAccessible::Role role() const override {
        const auto item = Current();
        return item ? RoleOf(item->role) : QAccessible::NoRole;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        const auto item = Current();
        if (!item) {
            // Tells a listener that still holds this interface that its item has gone.
            state.invalid = true;
            return state;
        }
        state.disabled = !item->enabled;
        state.focusable = item->focusable;
        // The source's focus mark may stay set while another window is active, so it counts only
        // in the active window.
        state.focused = item->focused && FWindow && FWindow->isActiveWindow();
        state.editable = item->role == AccessibleRole::EditField;
        state.readOnly = item->role == AccessibleRole::Label;
        state.selectable = item->role == AccessibleRole::ListItem;
        state.selected = item->selected;
        return state;
    }

    // The result depends on what the item is now, so a button offers an action but no text. The
    // static_casts matter: each base sits at its own address within the object, and Qt turns the
    // void pointer straight back into the requested interface type, so returning plain this would
    // give a wrong pointer.
    void* interface_cast(QAccessible::InterfaceType type) override {
        const auto item = Current();
        if (!item)
            return nullptr;
        switch (type) {
        case QAccessible::ActionInterface:
            if (item->role == AccessibleRole::Button || item->role == AccessibleRole::ListItem)
                return static_cast<QAccessibleActionInterface*>(this);
            break;
        case QAccessible::ValueInterface:
            if (item->value)
                return static_cast<QAccessibleValueInterface*>(this);
            break;
        case QAccessible::TextInterface:
            if (item->role == AccessibleRole::Label || item->role == AccessibleRole::EditField)
                return static_cast<QAccessibleTextInterface*>(this);
            break;
        default:
            break;
        }
        return nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return {pressAction()}; }
    // Any name but Qt's press action is ignored. The window is the timer's context, so the call is
    // dropped if the window is destroyed first. The item is not looked up again when the timer
    // fires, so the source may get an id that it no longer lists.
    void doAction(const QString& name) override {
        if (name != pressAction() || !FWindow)
            return;
        // Answered first: the action may open a modal dialog, and the caller waits for the
        // answer.
        QTimer::singleShot(0, FWindow, [window = FWindow, id = FId] {
            if (AccessibleSource* source = window ? SourceOf(window) : nullptr)
                source->AccessibleAction(id);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // QAccessibleValueInterface: a quantity within 0..100.
    QVariant currentValue() const override {
        const auto item = Current();
        return item && item->value ? QVariant(*item->value) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    // QAccessibleTextInterface: the shown text, read only, without a caret.
    QString Shown() const {
        const auto item = Current();
        return item ? ToQString(item->text) : QString();
    }
    // An empty range at 0 goes with the selection count of 0; both outputs are always written.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // Offsets count QString's UTF-16 units, not UTF-8 bytes, and a negative end means the end of
    // the text. For "Hello", 1 and 3 give "el"; 9 and 2 become 5 and 5 and give an empty string.
    QString text(int start, int end) const override {
        const QString shown = Shown();
        start = std::clamp(start, 0, static_cast<int>(shown.size()));
        // Uses the start already clamped above: std::clamp needs its lower bound not to exceed the
        // upper one, and the length passed to mid must not turn negative, which would mean the
        // whole rest.
        end = end < 0 ? static_cast<int>(shown.size())
                      : std::clamp(end, start, static_cast<int>(shown.size()));
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    // Items carry bounds for the whole but no positions of single characters, so this and the next
    // answer say "unknown".
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Reports the whole text as one run without attributes, so a reader that walks from run to run
    // ends after one step.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    // Becomes null when the widget is destroyed, as a screen reader may still ask after that.
    QPointer<QWidget> FWindow;
    const std::uintptr_t FId;
};

// A window of drawn items: its children are the items, each with an interface of its own that
// lives as long as the window's.
class WindowInterface final : public QAccessibleWidget {
public:
    explicit WindowInterface(QWidget* window)
        : QAccessibleWidget(window, window->windowType() == Qt::Dialog ? QAccessible::Dialog
                                                                       : QAccessible::Window) {}
    // Deleting by id removes each item interface from Qt's registry too, so a later lookup of that
    // id finds nothing instead of a dangling pointer.
    ~WindowInterface() override {
        for (const auto& [id, child] : FChildren)
            QAccessible::deleteAccessibleInterface(child.id);
    }

    // What listeners last heard of an item, for the events that carry the old text.
    struct Child {
        // Qt's registry holds the interface itself; this id is the handle for finding and deleting
        // it.
        QAccessible::Id id = 0;
        QString name;
        QString text;
    };
    // Creates the item's interface at first use and returns the same entry from then on. The
    // reference stays good while other items are added, since std::map doesn't move its elements.
    Child& ChildFor(std::uintptr_t item) const {
        auto [it, made] = FChildren.try_emplace(item);
        if (made) {
            it->second.id =
                QAccessible::registerAccessibleInterface(new ItemInterface(widget(), item));
            // The present texts become the starting point for later comparisons. For an id that
            // the window doesn't list, they stay empty.
            if (const auto now = FindItem(widget(), item)) {
                it->second.name = ToQString(now->name);
                it->second.text = ToQString(now->text);
            }
        }
        return it->second;
    }
    QAccessibleInterface* InterfaceFor(std::uintptr_t item) const {
        return QAccessible::accessibleInterface(ChildFor(item).id);
    }

    int childCount() const override { return static_cast<int>(ItemsIn(widget(), 0).size()); }
    QAccessibleInterface* child(int index) const override { return ChildAmong(widget(), 0, index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return IndexAmong(widget(), 0, child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return ChildAtAmong(widget(), 0, x, y);
    }
    QAccessibleInterface* focusChild() const override { return FocusAmong(widget(), 0); }

private:
    // Mutable because Qt's child queries are const, yet they create entries. Entries stay until
    // the window's interface is destroyed, even for items that are gone, so an id that comes back
    // meets its old interface and old texts.
    mutable std::map<std::uintptr_t, Child> FChildren;
};

QAccessibleInterface* InterfaceOfItem(QWidget* window, std::uintptr_t item) {
    // Qt makes the window's interface through Factory on the first query and returns the cached
    // one later. The cast fails, and the result is null, if the widget got some other kind of
    // interface.
    auto* iface = dynamic_cast<WindowInterface*>(QAccessible::queryAccessibleInterface(window));
    return iface ? iface->InterfaceFor(item) : nullptr;
}

// The application as Qt describes it, with the drawn popups as well: Qt leaves popups out of
// the application's windows, as menus are reached through what opens them, but a drawn popup
// is a window of its own that a screen reader has to find.
class ApplicationInterface final : public QAccessibleApplication {
public:
    // Collected afresh for each question, so indexes past Qt's own children shift as popups open
    // and close.
    static QList<QWidget*> DrawnPopups() {
        QList<QWidget*> popups;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowType() == Qt::Popup && w->isVisible() && SourceOf(w))
                popups.append(w);
        return popups;
    }
    int childCount() const override {
        return QAccessibleApplication::childCount() + static_cast<int>(DrawnPopups().size());
    }
    // Popups are numbered after Qt's own children, and the count and the reverse lookup must keep
    // to the same order. With 2 own children and 1 popup, index 2 gives the popup and index 3
    // gives null.
    QAccessibleInterface* child(int index) const override {
        const int own = QAccessibleApplication::childCount();
        if (index < own)
            return QAccessibleApplication::child(index);
        const QList<QWidget*> popups = DrawnPopups();
        return index - own < popups.size()
                   ? QAccessible::queryAccessibleInterface(popups[index - own])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int own = QAccessibleApplication::indexOfChild(child);
        if (own >= 0)
            return own;
        const QList<QWidget*> popups = DrawnPopups();
        for (qsizetype i = 0; i < popups.size(); ++i)
            if (QAccessible::queryAccessibleInterface(popups[i]) == child)
                return QAccessibleApplication::childCount() + static_cast<int>(i);
        return -1;
    }
};

// A null result leaves the object to other factories and to Qt's own interfaces, so ordinary
// widgets are unaffected. Qt takes ownership of what is returned.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (object && object == qApp)
        return new ApplicationInterface;
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && SourceOf(widget))
        return new WindowInterface(widget);
    return nullptr;
}

} // namespace

// Has to run before Qt is asked about the application or a drawn window, since an interface
// already cached for an object isn't replaced.
void InstallAccessibleFactory() {
    QAccessible::installFactory(Factory);
}

// Sends nothing when no assistive technology is active, when the widget has no window interface of
// ours, or when the item is no longer listed; the stored texts then stay as they were.
void NotifyAccessible(QWidget* widget, std::uintptr_t item, AccessibleChange change) {
    if (!QAccessible::isActive() || !widget)
        return;
    auto* window = dynamic_cast<WindowInterface*>(QAccessible::queryAccessibleInterface(widget));
    if (!window)
        return;
    const auto now = FindItem(widget, item);
    if (!now)
        return;
    // An item first met here is stored with its present texts, so a Name or Text change sends no
    // event for it this time: there is no older text to report.
    WindowInterface::Child& child = window->ChildFor(item);
    QAccessibleInterface* iface = QAccessible::accessibleInterface(child.id);
    switch (change) {
    case AccessibleChange::Name:
    case AccessibleChange::Text: {
        // Either kind of change compares both strings, so one call can send two events, and a
        // repeated call with nothing new sends none.
        const QString name = ToQString(now->name);
        const QString text = ToQString(now->text);
        if (name != child.name) {
            child.name = name;
            QAccessibleEvent event(iface, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        if (text != child.text) {
            // Built before the stored text is overwritten, because it carries the old one. The
            // change is told as a full replacement at position 0: from "10%" to "20%", "10%" is
            // removed and "20%" inserted, not just the first digit.
            QAccessibleTextUpdateEvent event(iface, 0, child.text, text);
            child.text = text;
            QAccessible::updateAccessibility(&event);
        }
        break;
    }
    case AccessibleChange::Value: {
        // An item without a value offers no value interface either, so there is nothing to
        // announce.
        if (now->value) {
            QAccessibleValueChangeEvent event(iface, *now->value);
            QAccessible::updateAccessibility(&event);
        }
        break;
    }
    case AccessibleChange::Focus: {
        QAccessibleEvent event(iface, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
        break;
    }
    case AccessibleChange::Selection: {
        // The item's selected state, as it is now: Qt's AT-SPI bridge tells it for this event
        // and not for a state change.
        QAccessibleEvent event(iface, QAccessible::Selection);
        QAccessible::updateAccessibility(&event);
        break;
    }
    case AccessibleChange::State: {
        QAccessible::State changed;
        // Marks which state changed, not its new value: true is set here also when the item has
        // just been enabled. Listeners read the new value from state().
        changed.disabled = true;
        QAccessibleStateChangeEvent event(iface, changed);
        QAccessible::updateAccessibility(&event);
        break;
    }
    }
}

} // namespace platform::qt
