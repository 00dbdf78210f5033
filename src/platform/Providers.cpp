/*
 * Keeps each factory in a vector in registration order and creates its holder on the first lookup.
 * It refuses duplicate registration and a factory that needs its own type.
 */
#include "platform/Providers.h"

#include <QStringList>

#include <ranges>

namespace ekyc {

Providers::~Providers()
{
    // Deletes holders from the last registered to the first, before the vector itself is
    // destroyed.
    for (Entry &entry : std::views::reverse(entries_))
        entry.holder.reset();
}

void Providers::addEntry(std::type_index type, const char *name, std::function<QObject *()> create)
{
    // A duplicate type throws, so each type has exactly one factory.
    if (find(type))
        throw std::logic_error(std::string("Provider registered twice: ") + name);
    entries_.push_back(Entry{type, name, std::move(create), nullptr});
}

QObject *Providers::holder(std::type_index type, const char *name)
{
    auto it = std::ranges::find(entries_, type, &Entry::type);
    if (it == entries_.end())
        throw ProviderNotFound(std::string("No provider registered for ") + name);
    if (!it->holder) {
        // Reaching here means this type's factory is still running further up the stack: it asked
        // for itself, directly or through another holder.
        if (it->creating)
            throw std::logic_error(std::string("Provider depends on itself: ") + name);
        // The factory may look up other holders; entries_ does not grow during get(), so `it` stays valid.
        it->creating = true;
        std::unique_ptr<QObject> created;
        try {
            created.reset(it->create());
        } catch (...) {
            // Clears the flag on failure so that a later get() can run the factory again instead
            // of reporting a cycle.
            it->creating = false;
            throw;
        }
        it->creating = false;
        it->holder = std::move(created);
    }
    return it->holder.get();
}

const Providers::Entry *Providers::find(std::type_index type) const
{
    auto it = std::ranges::find(entries_, type, &Entry::type);
    return it == entries_.end() ? nullptr : &*it;
}

QStringList Providers::registeredTypes() const
{
    QStringList names;
    for (const Entry &entry : entries_)
        names << QString::fromLatin1(entry.name);
    return names;
}

} // namespace ekyc
