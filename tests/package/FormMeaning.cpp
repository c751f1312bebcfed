/*
 * Turns .ui text into maps that tests can look up or compare. Widgets are found at any depth, but
 * the properties are read from the direct children of each, so those of a nested widget stay with
 * that widget. SavedProperties hands out the value elements as they are, while FormMeaning
 * flattens them to strings in which attribute order and the white space around text no longer
 * count.
 */
#include "FormMeaning.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDomDocument>

namespace PackageTest {

QMap<QString, QDomElement> SavedProperties(const QString &Ui, const QString &Name)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(Ui));
    // Stays empty if no widget has the name; a property that occurs twice keeps its last value.
    QMap<QString, QDomElement> properties;
    const QDomNodeList widgets = document.elementsByTagName(QStringLiteral("widget"));
    for (int i = 0; i < widgets.size(); ++i) {
        const QDomElement widget = widgets.at(i).toElement();
        if (widget.attribute(QStringLiteral("name")) != Name)
            continue;
        for (QDomElement p = widget.firstChildElement(QStringLiteral("property")); !p.isNull();
             p = p.nextSiblingElement(QStringLiteral("property")))
            properties.insert(p.attribute(QStringLiteral("name")), p.firstChildElement());
    }
    return properties;
}

QStringList StringListOf(const QDomElement &List)
{
    QStringList values;
    for (QDomElement s = List.firstChildElement(QStringLiteral("string")); !s.isNull();
         s = s.nextSiblingElement(QStringLiteral("string")))
        values << s.text();
    return values;
}

QMap<QString, QString> FormMeaning(const QString &Ui)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(Ui));
    QMap<QString, QString> meaning;
    const QDomElement root = document.documentElement();
    meaning.insert(QStringLiteral("class"), root.firstChildElement(QStringLiteral("class")).text());
    // A std::function, because the lambda calls itself for child elements. A string element with
    // notr="true" and the text Ledger becomes "string[notr=true]Ledger"; a rect holding x with 10
    // becomes "rect[](x[]10)".
    std::function<QString(const QDomElement &)> canon = [&](const QDomElement &e) {
        QString text = e.tagName();
        const QDomNamedNodeMap attributes = e.attributes();
        QStringList pairs;
        for (int i = 0; i < attributes.size(); ++i)
            pairs << attributes.item(i).nodeName() + u'=' + attributes.item(i).nodeValue();
        // QDom promises no order for attributes, so without sorting equal elements could give
        // different strings.
        pairs.sort();
        text += u'[' + pairs.join(u',') + u']';
        for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling())
            text += n.isElement() ? u'(' + canon(n.toElement()) + u')' : n.nodeValue().trimmed();
        return text;
    };
    const QDomNodeList widgets = document.elementsByTagName(QStringLiteral("widget"));
    for (int i = 0; i < widgets.size(); ++i) {
        const QDomElement widget = widgets.at(i).toElement();
        const QString name = widget.attribute(QStringLiteral("name"));
        meaning.insert(QStringLiteral("widget ") + name, widget.attribute(QStringLiteral("class")));
        for (QDomElement p = widget.firstChildElement(QStringLiteral("property")); !p.isNull();
             p = p.nextSiblingElement(QStringLiteral("property")))
            meaning.insert(QStringLiteral("property %1.%2").arg(name, p.attribute("name")),
                           canon(p.firstChildElement()));
    }
    // These are keyed by position, such as "connection 0", so a changed order counts as a
    // difference. The search covers all depths, so the slot named inside a connection gets an
    // entry of its own as well.
    for (const char *tag : {"connection", "slot", "customwidget", "tabstop"}) {
        const QDomNodeList items = document.elementsByTagName(QLatin1String(tag));
        for (int i = 0; i < items.size(); ++i) {
            QDomElement item = items.at(i).toElement();
            // Designer places connection labels anew on every save.
            item.removeChild(item.firstChildElement(QStringLiteral("hints")));
            // Include paths of custom widgets are left out of the comparison; the class and its
            // base still count.
            if (QLatin1String(tag) == QLatin1String("customwidget"))
                item.removeChild(item.firstChildElement(QStringLiteral("header")));
            meaning.insert(QStringLiteral("%1 %2").arg(QLatin1String(tag)).arg(i), canon(item));
        }
    }
    return meaning;
}

} // namespace PackageTest
