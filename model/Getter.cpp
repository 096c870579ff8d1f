/*
 * Maps each substitution token to the source that computes its value. The constructor makes the
 * six sources and pairs each with its token. get looks a token up, and the three setters pass
 * shared providers to the start time, start date and file name sources.
 */
#include "Getter.h"

#include "Getter_Date.h"
#include "Getter_FileName.h"
#include "Getter_SortableDate.h"
#include "Getter_StartDate.h"
#include "Getter_StartTime.h"
#include "Getter_Time.h"
#include "SubstitutionTokens.h"
#include "Trim.h"

Getter &Getter::getInstance()
{
    // Made once, thread-safely, on first use; only read afterwards.
    static Getter instance;
    return instance;
}

Getter::Getter()
    : m_dateGetter(std::make_unique<Getter_Date>())
    , m_timeGetter(std::make_unique<Getter_Time>())
    , m_startTimeGetter(std::make_unique<Getter_StartTime>())
    , m_startDateGetter(std::make_unique<Getter_StartDate>())
    , m_fileNameGetter(std::make_unique<Getter_FileName>())
    , m_sortableDateGetter(std::make_unique<Getter_SortableDate>())
{
    // The map holds plain pointers to the sources the members own, so it stays valid as long as
    // the instance lives.
    m_map = {{QStringLiteral("<date>"), m_dateGetter.get()},
             {QStringLiteral("<time>"), m_timeGetter.get()},
             {QStringLiteral("<start_time>"), m_startTimeGetter.get()},
             {QStringLiteral("<start_date>"), m_startDateGetter.get()},
             {QStringLiteral("<filename>"), m_fileNameGetter.get()},
             {QStringLiteral("<sortable_date>"), m_sortableDateGetter.get()}};
}

Getter::~Getter() = default;

std::optional<QString> Getter::get(const QString &token) const
{
    const QString key = Trim::trim(token);
    if (key.isEmpty())
        return std::nullopt;
    // A linear search of six entries that ignores case, so "<DATE>" finds the date source.
    for (const auto &[name, source] : m_map) {
        // The source's answer is returned as it is, an empty one included.
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return source->get();
    }
    return std::nullopt;
}

void Getter::setStartTimeProvider(std::shared_ptr<Provider_StartTime> provider)
{
    m_startTimeGetter->setProvider(std::move(provider));
}

void Getter::setStartDateProvider(std::shared_ptr<Provider_StartDate> provider)
{
    m_startDateGetter->setProvider(std::move(provider));
}

void Getter::setFileNameProvider(std::shared_ptr<Provider_FileName> provider)
{
    m_fileNameGetter->setProvider(std::move(provider));
}
