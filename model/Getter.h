#pragma once

#include "GetIF.h"
#include "Provider_FileName.h"
#include "Provider_StartDate.h"
#include "Provider_StartTime.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The process-wide registry of token values. Made on first use (thread-safe),
// read from any thread afterwards.
class Getter
{
public:
    static Getter &getInstance();

    // The token's value now: trimmed, matched against the tokens ignoring case;
    // nothing for an unknown token or a token without a value.
    std::optional<QString> get(const QString &token) const;

    void setStartTimeProvider(std::shared_ptr<Provider_StartTime> provider);
    void setStartDateProvider(std::shared_ptr<Provider_StartDate> provider);
    void setFileNameProvider(std::shared_ptr<Provider_FileName> provider);

    Getter(const Getter &) = delete;
    Getter &operator=(const Getter &) = delete;

private:
    Getter();
    ~Getter();

    std::unique_ptr<GetIF> m_dateGetter;
    std::unique_ptr<GetIF> m_timeGetter;
    std::unique_ptr<GetIF> m_startTimeGetter;
    std::unique_ptr<GetIF> m_startDateGetter;
    std::unique_ptr<GetIF> m_fileNameGetter;
    std::unique_ptr<GetIF> m_sortableDateGetter;
    std::vector<std::pair<QString, GetIF *>> m_map; // token -> source
};
