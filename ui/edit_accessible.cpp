#include "ui/edit_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>
#endif

#include "ui/controls.h"

namespace {

// A one-line field as QLineEdit's own accessible interface shows it, except for
// its text attributes. Qt's gives a run of its own to every character, each
// empty; Orca merges such runs into one that stops a character short, and
// reads a focused field without its last character ("1e400" as "1e40"). The
// field has one font and one colour: one run covers the whole text.
class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
 public:
  explicit EditAccessible(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
    addControllingSignal(QLatin1String("returnPressed()"));
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && !edit()->isReadOnly()) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return edit()->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.selectableText = true;
    if (edit()->isReadOnly()) {
      s.readOnly = true;
    } else {
      s.editable = true;
    }
    return s;
  }

  // Text
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !edit()->hasSelectedText()) return;
    *start = edit()->selectionStart();
    *end = *start + static_cast<int>(edit()->selectedText().size());
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) edit()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) edit()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  QString text(int start, int end) const override {
    const QString all = edit()->text();
    if (start < 0 || end > all.size() || start > end) return {};
    return all.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(edit()->text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int) override { edit()->setCursorPosition(start); }
  QString attributes(int offset, int* start, int* end) const override {
    const int length = characterCount();
    if (offset < 0 || offset > length) {
      *start = *end = -1;
      return {};
    }
    *start = 0;
    *end = length;
    return {};
  }

  // Editable text: a screen reader's edits act as a paste does, through the
  // field's edits so that the form hears of them; never in a read-only field.
  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override {
    if (edit()->isReadOnly() || start < 0 || start > end || end > characterCount()) return;
    edit()->setSelection(start, end - start);
    if (text.isEmpty()) {
      if (start != end) edit()->del();
    } else {
      edit()->insert(text);
    }
  }

 private:
  TEdit* edit() const { return static_cast<TEdit*>(widget()); }
};

QAccessibleInterface* EditFactory(const QString&, QObject* object) {
  if (auto* edit = qobject_cast<TEdit*>(object)) return new EditAccessible(edit);
  return nullptr;
}

}  // namespace

void InstallEditAccessibility() { QAccessible::installFactory(EditFactory); }

void AnnounceChange(QWidget* Changed, const QString& Text) {
  if (!QAccessible::isActive()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // Qt sends this as the accessibility bus's announcement, which screen
  // readers speak whatever has the focus.
  QAccessibleAnnouncementEvent event(Changed, Text);
  event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
  QAccessible::updateAccessibility(&event);
#else
  // Before Qt 6.8 there is no announcement, and Orca 43 speaks a change only
  // in the object that has the focus, which the solutions field never has. It
  // speaks a new description of the focused object, so the focused field
  // "gets" the text as its description, for the time of the signal. Qt's own
  // description change would send the object instead of the text, so the
  // signal is sent here, as Qt's bridge sends its events: on its connection
  // to the accessibility bus ("a11y"), from the object's path. Both are how Qt
  // 6.4 to 6.7 work inside, not what it promises: the Orca test fails if they
  // change.
  Q_UNUSED(Changed);
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return;
  QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(focus);
  QDBusConnection bus(QStringLiteral("a11y"));
  if (focused == nullptr || !bus.isConnected()) return;
  const QString path = QStringLiteral("/org/a11y/atspi/accessible/") +
                       QString::number(QAccessible::uniqueId(focused));
  QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                   QStringLiteral("PropertyChange"));
  signal << QStringLiteral("accessible-description") << 0 << 0
         << QVariant::fromValue(QDBusVariant(Text)) << QVariantMap();
  bus.send(signal);
#endif
}
