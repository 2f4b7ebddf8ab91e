/*
 * Parses "nookling:" command URLs by splitting the raw text itself, and queues the parsed commands
 * to run a few at a time in later event-loop turns. parse() runs split, then queryItems and
 * firstItem, then picks a word and matches it against the alias table; it is static and touches no
 * handler state. execute() appends to m_pending, and scheduleTurn() holds the storage's saves and
 * posts one runTurn. runTurn performs commands within its count and time budget, posts again while
 * any wait, and releases the saves once the queue is empty. m_holdingSaves pairs each holdSaves
 * with exactly one releaseSaves, whether runTurn, cancelPending or the destructor calls it.
 */
#include "NooklingURLHandler.h"

#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "engine/EventPrompts.h"
#include "engine/MovementEngine.h"
#include "engine/PomodoroManager.h"
#include "engine/StretchEngine.h"
#include "engine/WellnessPrompts.h"
#include "graphics/particles/ParticleManager.h"
#include "services/SoundFXManager.h"

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>

#include <array>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

using Kind = NooklingURLHandler::Command::Kind;

// Where the pet and feed commands emit their hearts and food particles.
constexpr QPointF kEffectPoint{60, 30};

// A value of nullopt means the item had no "=": "a&b=" gives "a" with no value and "b" with an
// empty one.
struct QueryItem
{
    QString name;
    std::optional<QString> value;
};

// The parts of a URL as RFC 3986 splits them; host and path percent-decoded.
struct UrlParts
{
    bool hasScheme = false;
    QString scheme;
    QString host;
    QString path;
    std::optional<QString> query;
};

bool isAlpha(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int hexValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// "%XX" becomes that byte and the bytes are read as UTF-8; a "%" without two hex digits stays as it is.
QString percentDecoded(QStringView text)
{
    if (!text.contains(u'%'))
        return text.toString();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "%41%zz" gives "A%zz": the first escape becomes a byte, and the second has non-hex
        // digits, so its "%" is copied as text.
        if (text[i] == u'%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            bytes.append(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            bytes.append(text.mid(i, 1).toUtf8());
        }
    }
    return QString::fromUtf8(bytes);
}

UrlParts split(QStringView url)
{
    UrlParts parts;
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    qsizetype colon = -1;
    // The scheme must start with a letter and reach a colon through scheme characters only; "9x:a"
    // and "a b:c" have no scheme, and parse treats both as unknown commands.
    if (!url.isEmpty() && isAlpha(url[0])) {
        for (qsizetype i = 1; i < url.size(); ++i) {
            const QChar c = url[i];
            if (c == u':') {
                colon = i;
                break;
            }
            if (!isAlpha(c) && !isDigit(c) && c != u'+' && c != u'-' && c != u'.')
                break;
        }
    }
    if (colon < 0)
        return parts;
    parts.hasScheme = true;
    parts.scheme = url.left(colon).toString();

    QStringView rest = url.mid(colon + 1);
    // The fragment is cut before the query is looked for, so in "nookling:x#a?b" the "?" starts no
    // query.
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0)
        rest = rest.left(hash);
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        parts.query = rest.mid(question + 1).toString();
        rest = rest.left(question);
    }
    // There is an authority only after "//"; "nookling:stretch" leaves the host empty and the path
    // "stretch".
    if (rest.startsWith(u"//")) {
        rest = rest.mid(2);
        qsizetype end = rest.indexOf(u'/');
        if (end < 0)
            end = rest.size();
        QStringView authority = rest.left(end);
        rest = rest.mid(end);
        if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
            authority = authority.mid(at + 1);
        // A port is ":" and digits after the host (an IPv6 literal keeps its own colons inside brackets).
        if (const qsizetype portColon = authority.lastIndexOf(u':');
            portColon >= 0 && !authority.mid(portColon).contains(u']')) {
            // An empty port also counts as digits, so "feed:" loses its colon; "[::1]:80" becomes
            // "[::1]", while in "[::1]" the last colon is followed by "]" and stays.
            bool digitsOnly = true;
            for (QChar c : authority.mid(portColon + 1))
                digitsOnly = digitsOnly && isDigit(c);
            if (digitsOnly)
                authority = authority.left(portColon);
        }
        // Decoding happens after the port is removed, so an escaped "%3A" in the host is never
        // taken for a port.
        parts.host = percentDecoded(authority);
    }
    parts.path = percentDecoded(rest);
    return parts;
}

QList<QueryItem> queryItems(const std::optional<QString>& query)
{
    QList<QueryItem> items;
    if (!query)
        return items;
    // The query is split at every "&" before decoding, so an escaped "%26" stays inside its name
    // or value.
    for (QStringView item : QStringView(*query).split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0)
            items.append({percentDecoded(item), std::nullopt});
        else
            items.append({percentDecoded(item.left(equals)), percentDecoded(item.mid(equals + 1))});
    }
    return items;
}

// The first item, in query order, whose lower-cased name is one of `names`.
template <std::size_t N>
const QueryItem* firstItem(const QList<QueryItem>& items, const std::array<const char16_t*, N>& names)
{
    for (const QueryItem& item : items) {
        // The wanted names are all lower-case, so "?ACTION=x" matches "action".
        const QString name = item.name.toLower();
        for (const char16_t* wanted : names)
            if (name == QStringView(wanted))
                return &item;
    }
    return nullptr;
}

QString trimmedSlashes(const QString& path)
{
    qsizetype begin = 0;
    qsizetype end = path.size();
    // "//stretch/" becomes "stretch"; a path made only of slashes becomes empty.
    while (begin < end && path[begin] == u'/')
        ++begin;
    while (end > begin && path[end - 1] == u'/')
        --end;
    return path.mid(begin, end - begin);
}

// The text after the first "action=" up to its "&".
std::optional<QString> actionInside(const QString& text)
{
    const QString marker = QStringLiteral("action=");
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    // "feed&action=pet" is cut at the second marker to "feed&" and then at "&" to "feed".
    QString piece = text.mid(at + marker.size());
    // Only up to the next "action=", as splitting at every one would give.
    if (const qsizetype next = piece.indexOf(marker); next >= 0)
        piece.truncate(next);
    if (const qsizetype amp = piece.indexOf(u'&'); amp >= 0)
        piece.truncate(amp);
    return piece;
}

struct Alias
{
    const char16_t* word;
    Kind kind;
};

// Each alias must equal the whole lower-cased word; no prefix or partial match is taken.
constexpr Alias kAliases[] = {
    {u"cheer", Kind::cheer},     {u"git-cheer", Kind::cheer},
    {u"celebrate", Kind::cheer}, {u"backflip", Kind::cheer},
    {u"success", Kind::cheer},   {u"focus", Kind::focus},
    {u"work", Kind::focus},      {u"pomodoro", Kind::focus},
    {u"pet", Kind::pet},         {u"love", Kind::pet},
    {u"pat", Kind::pet},         {u"feed", Kind::feed},
    {u"eat", Kind::feed},        {u"snack", Kind::feed},
    {u"stretch", Kind::stretch}, {u"neck-stretch", Kind::stretch},
    {u"posture", Kind::stretch}, {u"hydrate", Kind::hydrate},
    {u"water", Kind::hydrate},   {u"toast", Kind::hydrate},
    {u"drink", Kind::hydrate},
};

// Does not cut a surrogate pair in two.
QString bounded(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype cut = limit;
    // The limit must be positive. When the last kept unit would be a high surrogate the cut moves
    // one earlier, so with a limit of 200 and a pair at units 199 and 200 the result is 199 units
    // long.
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut);
}

} // namespace

NooklingURLHandler::NooklingURLHandler(URLCommandTargets targets, QObject* parent) : QObject(parent), m_targets(targets)
{}

NooklingURLHandler::~NooklingURLHandler()
{
    releaseSaves();
}

std::optional<qint64> NooklingURLHandler::parseMinutes(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // An empty text and a bare "+" or "-" have no digits and give nullopt.
    if (i == text.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range includes the minimum.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        const int digit = text[i].unicode() - u'0';
        // This refuses any digit for which value * 10 - digit would go below the minimum, so
        // "-9223372036854775808" is accepted and one more digit is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // "9223372036854775808" reaches the minimum, whose positive form does not fit in 64 bits, so
    // it gives nullopt.
    if (value == lowest)
        return std::nullopt;
    return -value;
}

NooklingURLHandler::Command NooklingURLHandler::parse(QStringView url)
{
    const UrlParts parts = split(url);
    // The scheme is compared without regard to case; for any other scheme the unknown word is the
    // whole input text.
    if (!parts.hasScheme || parts.scheme.toLower() != u"nookling")
        return Command::unknown(url.toString());

    const QString host = parts.host.toLower();
    const QString path = trimmedSlashes(parts.path).toLower();
    const QList<QueryItem> items = queryItems(parts.query);

    std::optional<QString> action;
    // A valueless "action" item is treated as absent, and the lookup falls through to the host and
    // the path.
    if (const QueryItem* item = firstItem(items, std::array{u"action"}); item && item->value)
        action = item->value->toLower();
    std::optional<QString> message;
    // The message keeps its case, and a valueless item leaves it nullopt, the same as no item at
    // all.
    if (const QueryItem* item = firstItem(items, std::array{u"message", u"msg", u"text"}))
        message = item->value;
    if (!action && host.contains(u"action="))
        action = actionInside(host);
    if (!action && path.contains(u"action="))
        action = actionInside(path);

    const QString word = (action ? *action : !host.isEmpty() ? host : path).toLower();
    for (const Alias& alias : kAliases) {
        if (word != QStringView(alias.word))
            continue;
        switch (alias.kind) {
        case Kind::cheer:
            return Command::cheer(message);
        case Kind::focus: {
            const QueryItem* item = firstItem(items, std::array{u"minutes", u"min", u"m"});
            // Minutes that are absent or that parseMinutes refuses both give nullopt, and perform
            // then uses the stored length.
            return Command::focus(item && item->value ? parseMinutes(*item->value) : std::nullopt);
        }
        default:
            return Command::of(alias.kind);
        }
    }
    // The unknown word is the chosen word, not the whole URL.
    return Command::unknown(word);
}

QString NooklingURLHandler::printable(const QString& text)
{
    QString out;
    const QString shown = bounded(text, maxPrintedLength);
    out.reserve(shown.size() + 8);
    for (QChar c : shown) {
        const char16_t u = c.unicode();
        // C0 and C1 controls, DEL, and the line and paragraph separators would break the line or steer a
        // terminal.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else if (u == u'\\')
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    // The ellipsis marks a cut, so the result is at most six units for each kept unit plus one.
    if (shown.size() < text.size())
        out += QStringLiteral("…");
    return out;
}

void NooklingURLHandler::execute(const QString& url)
{
    execute(parse(url));
}

void NooklingURLHandler::execute(const QStringList& urls)
{
    for (const QString& url : urls)
        execute(url);
}

void NooklingURLHandler::execute(const Command& command)
{
    m_pending.push_back(command);
    scheduleTurn();
}

void NooklingURLHandler::cancelPending()
{
    m_pending.clear();
    releaseSaves();
}

void NooklingURLHandler::scheduleTurn()
{
    // Saves are held once per run of the queue, not once per command.
    if (!m_holdingSaves) {
        m_targets.storage.holdSaves();
        m_holdingSaves = true;
    }
    // At most one runTurn is posted at a time, however many commands arrive before it runs.
    if (m_turnScheduled)
        return;
    m_turnScheduled = true;
    // An invocation posted while the event loop hands out posted events waits for its next turn, so the
    // loop reads its sockets (a later launch, a quit request) and paints between two turns.
    QMetaObject::invokeMethod(this, &NooklingURLHandler::runTurn, Qt::QueuedConnection);
}

void NooklingURLHandler::runTurn()
{
    m_turnScheduled = false;
    QElapsedTimer turn;
    turn.start();
    // The first command runs whatever the elapsed time, so each turn makes progress even on a busy
    // machine.
    for (int i = 0; i < commandsPerTurn && !m_pending.empty() && (i == 0 || turn.elapsed() < turnMilliseconds); ++i) {
        // The command leaves the queue before it runs, so pendingCount does not include it while
        // its effects run.
        const Command command = std::move(m_pending.front());
        m_pending.pop_front();
        perform(command);
    }
    if (m_pending.empty())
        releaseSaves();
    else
        scheduleTurn();
}

void NooklingURLHandler::releaseSaves()
{
    // std::exchange clears the flag first, so calls from cancelPending and the destructor release
    // a hold only once.
    if (std::exchange(m_holdingSaves, false))
        m_targets.storage.releaseSaves();
}

void NooklingURLHandler::perform(const Command& command)
{
    switch (command.kind) {
    case Kind::cheer:
        // A cheer message is cut to maxMessageLength units without splitting a surrogate pair.
        m_targets.cheers.triggerGitCheer(command.message ? std::optional(bounded(*command.message, maxMessageLength))
                                                         : std::nullopt);
        break;
    case Kind::focus: {
        // A length from outside goes through the timer's one bound; the stored length otherwise.
        std::optional<qint64> minutes =
            command.minutes ? PomodoroManager::boundedFocusMinutes(*command.minutes) : std::nullopt;
        // With no bound minutes, the stored length in seconds is divided by 60, so 1500 seconds
        // gives 25 minutes.
        m_targets.pomodoro.startFocus(minutes.value_or(m_targets.pomodoro.focusDurationSeconds() / 60));
        break;
    }
    case Kind::pet:
        m_targets.pet.pet();
        m_targets.movement.triggerAction(PetAction::cheer, 2.0);
        m_targets.particles.emitHearts(kEffectPoint);
        m_targets.sound.playPurr();
        break;
    case Kind::feed:
        m_targets.pet.feed(20.0);
        m_targets.movement.triggerAction(PetAction::eat, 2.5);
        m_targets.particles.emitFood(kEffectPoint);
        break;
    case Kind::stretch:
        m_targets.stretch.startSession();
        break;
    case Kind::hydrate:
        m_targets.toasts.triggerHydrationToast();
        break;
    case Kind::unknown:
        // Only the escaped and bounded form of the word is printed, and stdout is flushed so the
        // line appears right away.
        std::printf("⚠️ NooklingURLHandler: Unknown command received: %s\n",
                    printable(command.word).toUtf8().constData());
        std::fflush(stdout);
        break;
    }
}
