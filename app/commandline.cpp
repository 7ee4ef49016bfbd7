#include "app/commandline.h"

#include "version.h"

#include <QStringList>

#include <cstring>

namespace CommandLine {

const QList<Option> &options()
{
    static const QList<Option> table{
        {Group::General, QStringLiteral("help"), {}, QStringLiteral("Shows this help and exits.")},
        {Group::General, QStringLiteral("version"), {}, QStringLiteral("Shows the version and exits.")},
        {Group::General, QStringLiteral("debug"), {},
         QStringLiteral("Prints the developers' trace lines (port, timer, commands) on standard error.")},
        {Group::Window, QStringLiteral("port"), QStringLiteral("NAME"),
         QStringLiteral("Offers and selects this serial port; given twice, a window for each.")},
        {Group::Window, QStringLiteral("baud"), QStringLiteral("RATE"),
         QStringLiteral("Selects this baud rate (9600 ... 921600).")},
        {Group::Window, QStringLiteral("connect"), {},
         QStringLiteral("Presses Connect once the window is up.")},
        {Group::Window, QStringLiteral("source"), QStringLiteral("URL"),
         QStringLiteral("Opens tcp://HOST:PORT, udp://:PORT, gpsd://HOST:PORT[/DEVICE], file:PATH or a port.")},
        {Group::Window, QStringLiteral("ntrip"), QStringLiteral("URL"),
         QStringLiteral("Streams corrections from ntrip://USER:PASSWORD@HOST:PORT/MOUNT to the receiver.")},
        {Group::Analysis, QStringLiteral("analyze"), QStringLiteral("LOG"),
         QStringLiteral("Reads a recorded log without a window and writes its analysis.")},
        {Group::Analysis, QStringLiteral("compare"), QStringLiteral("REFERENCE_LOG"),
         QStringLiteral("With --analyze: compares LOG with the reference receiver's log.")},
        {Group::Analysis, QStringLiteral("reference"), QStringLiteral("LAT,LON[,H]"),
         QStringLiteral("With --analyze: the true position, for the position errors.")},
        {Group::Analysis, QStringLiteral("out"), QStringLiteral("DIR"),
         QStringLiteral("With --analyze: the folder for the files (default LOG_analysis beside the log).")},
        {Group::Analysis, QStringLiteral("format"), QStringLiteral("LIST"),
         QStringLiteral("With --analyze: json, csv, png, gpx, kml, comma-separated (default json,csv).")},
    };
    return table;
}

QList<QCommandLineOption> parserOptions(Group group)
{
    QList<QCommandLineOption> result;
    for (const Option &o : options()) {
        if (o.group == group)
            result << QCommandLineOption(o.name, o.description, o.valueName);
    }
    return result;
}

QString helpText()
{
    static const QList<QPair<Group, QString>> headings{
        {Group::General, QStringLiteral("Options:")},
        {Group::Window, QStringLiteral("Window (a receiver on a port or a network source):")},
        {Group::Analysis, QStringLiteral("Headless analysis (no window, no display):")},
    };
    QString text = QStringLiteral(
        "Usage: skyloupe [--port NAME] [--baud RATE] [--connect] [--source URL]\n"
        "       skyloupe --analyze LOG [--compare REFERENCE_LOG] [--reference LAT,LON[,H]] [--out DIR] "
        "[--format LIST]\n"
        "Evaluates a GNSS receiver on a serial line or a network source.\n");
    int width = 0;
    for (const Option &o : options())
        width = std::max(width, int(o.name.size() + (o.valueName.isEmpty() ? 0 : o.valueName.size() + 1)));
    for (const auto &heading : headings) {
        text += QLatin1Char('\n') + heading.second + QLatin1Char('\n');
        for (const Option &o : options()) {
            if (o.group != heading.first)
                continue;
            const QString left = o.name + (o.valueName.isEmpty() ? QString() : QLatin1Char(' ') + o.valueName);
            text += QStringLiteral("  --%1  %2\n").arg(left, -width).arg(o.description);
        }
    }
    text += QStringLiteral("\nExample: skyloupe --port /dev/ttyUSB0 --baud 115200 --connect\n");
    return text;
}

QString versionText()
{
    return QStringLiteral("skyloupe " SKYLOUPE_VERSION "\n");
}

static bool isArgument(const char *argument, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (std::strcmp(argument, name) == 0)
            return true;
    }
    return false;
}

Request request(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (isArgument(argv[i], {"-h", "-?", "--help", "-help", "--help-all"}))
            return Request::Help;
        if (isArgument(argv[i], {"-v", "--version", "-version"}))
            return Request::Version;
    }
    return Request::Run;
}

bool debugRequested(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (isArgument(argv[i], {"--debug", "-debug"}))
            return true;
    }
    return false;
}

} // namespace CommandLine
