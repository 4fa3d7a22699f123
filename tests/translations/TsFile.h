#pragma once
// The messages of a Qt Linguist .ts file, as the translation checks need them.
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

struct TsMessage {
    QString context;
    QString source;
    bool plural = false;
    bool finished = false; // neither marked unfinished nor left empty (every plural form filled)
    QStringList translations; // one entry, or one per plural form
};

// Every current message of the file: entries lupdate keeps for texts that left the sources are skipped.
inline QList<TsMessage> readTsFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TsMessage> messages;
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage message;
    QString state;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            if (state != QLatin1String("vanished") && state != QLatin1String("obsolete"))
                messages.append(message);
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        if (name == "TS" || name == "context") {
            continue; // their children follow
        } else if (name == "name") {
            context = xml.readElementText();
        } else if (name == "message") {
            message = {context, {}, xml.attributes().value("numerus") == QLatin1String("yes"), false, {}};
            state.clear();
        } else if (name == "source") {
            message.source = xml.readElementText();
        } else if (name == "translation") {
            state = xml.attributes().value("type").toString();
            if (message.plural) {
                while (xml.readNextStartElement())
                    message.translations.append(xml.readElementText());
            } else {
                message.translations.append(xml.readElementText());
            }
            message.finished = state.isEmpty() && !message.translations.isEmpty()
                && !message.translations.contains(QString());
        } else {
            xml.skipCurrentElement(); // comments and locations
        }
    }
    return messages;
}
