/*
 * Builds a small tree of objects whose Qt properties can be read and written by name, while a test
 * checks the same values through plain getters. TestForm holds the root widget, and the controls
 * below it are found by the object names set during construction. A write to a control passes
 * through its setter, which stores the value and raises that control's one counter. The nested
 * TestFont is reached through a pointer property without a setter, and writes to it leave the
 * counter alone.
 */
#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QWidget>

// Objects with a published property of every kind the binding tells apart.

// A font-like nested object with a style set.
class TestFont : public QObject
{
    Q_OBJECT
    Q_PROPERTY(FontStyles Style READ style WRITE setStyle)
    Q_PROPERTY(int Size READ size WRITE setSize)
    Q_PROPERTY(QString Name READ name WRITE setName)

public:
    // Each style is one bit, so a set is their sum: fsBold with fsUnderline is 0x5.
    enum FontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
    // The flags type must be registered with the meta-object, or a style set could not be turned
    // into key names and back.
    Q_DECLARE_FLAGS(FontStyles, FontStyle)
    Q_FLAG(FontStyles)

    using QObject::QObject;
    FontStyles style() const { return m_style; }
    void setStyle(FontStyles v) { m_style = v; }
    int size() const { return m_size; }
    void setSize(int v) { m_size = v; }
    QString name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }

private:
    // QFlags starts at zero, so a new font has no style.
    FontStyles m_style;
    int m_size = 8;
    QString m_name = QStringLiteral("Sans");
};

// A control: one property per kind, and a count of the writes it receives.
class TestControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Position READ position WRITE setPosition)
    Q_PROPERTY(uint Count READ count WRITE setCount)
    Q_PROPERTY(char Letter READ letter WRITE setLetter)
    Q_PROPERTY(QChar WideLetter READ wideLetter WRITE setWideLetter)
    Q_PROPERTY(Alignment Align READ align WRITE setAlign)
    Q_PROPERTY(bool Checked READ checked WRITE setChecked)
    Q_PROPERTY(double Ratio READ ratio WRITE setRatio)
    Q_PROPERTY(QDateTime Stamp READ stamp WRITE setStamp)
    Q_PROPERTY(QDate Day READ day WRITE setDay)
    Q_PROPERTY(QTime Clock READ clock WRITE setClock)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QByteArray Bytes READ bytes WRITE setBytes)
    Q_PROPERTY(TestFont *Font READ font)
    Q_PROPERTY(TestFont *NoFont READ noFont)
    Q_PROPERTY(QStringList Lines READ lines WRITE setLines)
    Q_PROPERTY(QVariant Data READ data WRITE setData)
    Q_PROPERTY(qint64 Big READ big WRITE setBig)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(int ReadOnly READ readOnly)

public:
    // Q_ENUM makes the key names available at run time; the values run 0, 1, 2.
    enum Alignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(Alignment)

    explicit TestControl(const QString &name, QObject *parent) : QObject(parent)
    {
        setObjectName(name);
        // The font is a child of the control and dies with it, so the pointer from font() is valid
        // as long as the control is.
        m_font = new TestFont(this);
    }

    int position() const { return m_position; }
    // The comma joins the store and the count in one statement. Writing the value already held
    // counts too, so a test can tell a skipped write from a repeated one.
    void setPosition(int v) { m_position = v, ++writes; }
    uint count() const { return m_count; }
    void setCount(uint v) { m_count = v, ++writes; }
    char letter() const { return m_letter; }
    void setLetter(char v) { m_letter = v, ++writes; }
    QChar wideLetter() const { return m_wideLetter; }
    void setWideLetter(QChar v) { m_wideLetter = v, ++writes; }
    Alignment align() const { return m_align; }
    void setAlign(Alignment v) { m_align = v, ++writes; }
    bool checked() const { return m_checked; }
    void setChecked(bool v) { m_checked = v, ++writes; }
    double ratio() const { return m_ratio; }
    void setRatio(double v) { m_ratio = v, ++writes; }
    QDateTime stamp() const { return m_stamp; }
    void setStamp(const QDateTime &v) { m_stamp = v, ++writes; }
    QDate day() const { return m_day; }
    void setDay(QDate v) { m_day = v, ++writes; }
    QTime clock() const { return m_clock; }
    void setClock(QTime v) { m_clock = v, ++writes; }
    QString text() const { return m_text; }
    void setText(const QString &v) { m_text = v, ++writes; }
    QByteArray bytes() const { return m_bytes; }
    void setBytes(const QByteArray &v) { m_bytes = v, ++writes; }
    TestFont *font() const { return m_font; }
    // A property of object type whose value is null: a path that goes on through it finds no
    // object.
    TestFont *noFont() const { return nullptr; }
    QStringList lines() const { return m_lines; }
    void setLines(const QStringList &v) { m_lines = v, ++writes; }
    QVariant data() const { return m_data; }
    void setData(const QVariant &v) { m_data = v, ++writes; }
    qint64 big() const { return m_big; }
    void setBig(qint64 v) { m_big = v, ++writes; }
    QColor color() const { return m_color; }
    void setColor(const QColor &v) { m_color = v, ++writes; }
    // Without a WRITE function, setProperty() on it fails and the value stays 7.
    int readOnly() const { return 7; }

    // Construction sets the members directly and not through the setters, so a new control starts
    // at 0.
    int writes = 0;

private:
    int m_position = 0;
    uint m_count = 0;
    char m_letter = 'a';
    QChar m_wideLetter = u'x';
    Alignment m_align = taLeftJustify;
    bool m_checked = false;
    double m_ratio = 0.5;
    // The date, time and text members start null, unlike the numbers above with their set
    // defaults.
    QDateTime m_stamp;
    QDate m_day;
    QTime m_clock;
    QString m_text;
    QByteArray m_bytes;
    TestFont *m_font = nullptr;
    QStringList m_lines;
    QVariant m_data;
    qint64 m_big = 5;
    QColor m_color = Qt::red;
};

// The form "Form1" with "CheckBox1", "UpDown1", "Memo1" on it and "Edit1" on
// a panel, the way a designed form owns its controls.
struct TestForm
{
    TestForm()
    {
        form.setObjectName(QStringLiteral("Form1"));
        checkBox = new TestControl(QStringLiteral("CheckBox1"), &form);
        upDown = new TestControl(QStringLiteral("UpDown1"), &form);
        memo = new TestControl(QStringLiteral("Memo1"), &form);
        // Edit1 hangs below the panel and not directly below the form, so only a recursive search
        // from the form finds it.
        panel = new QWidget(&form);
        panel->setObjectName(QStringLiteral("Panel1"));
        edit = new TestControl(QStringLiteral("Edit1"), panel);
    }

    // Held by value: its destructor deletes the whole tree, after which the pointers below dangle.
    // Being a QWidget, it needs a QApplication first.
    QWidget form;
    TestControl *checkBox;
    TestControl *upDown;
    TestControl *memo;
    QWidget *panel;
    TestControl *edit;
};
// Must stand outside the class. With it, fsBold | fsItalic yields a FontStyles and not a plain
// int.
Q_DECLARE_OPERATORS_FOR_FLAGS(TestFont::FontStyles)
