#include "platform/LibsecretStore.h"

#include "platform/MainThreadPoster.h"
#include "platform/SecretText.h"

#include <QByteArray>

#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// glib names a struct field "signals", which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

namespace {

const SecretSchema* schema()
{
    static const SecretSchema theSchema = {
        "com.cobaltreed.Tidewell.Password",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &theSchema;
}

// The error a call reported, dropped: every failure reads as "no password" or "not saved".
// libsecret keeps its connection to the service once made, failed or not; dropping it after a failure
// lets a keyring that starts later (or restarts) serve the next call.
bool failed(GError* error)
{
    if (!error)
        return false;
    secret_service_disconnect();
    g_error_free(error);
    return true;
}

} // namespace

// The store's thread: a GLib main loop on a context of its own, where libsecret's calls start and
// finish, one after the other in the order they were made (a delete and the save after it must not
// overtake each other). Only `submit` and the destructor are used from the main thread.
struct LibsecretStore::Worker {
    using Finish = std::function<void(GAsyncResult*)>;
    struct Call {
        Worker* worker;
        Finish finish;
    };
    // Starts one libsecret call with `finished` and `call(...)`'s data as its callback.
    using Start = std::function<void()>;

    Worker()
        : poster(MainThreadPoster::forMainThread())
        , thread([this] {
            g_main_context_push_thread_default(context);
            g_main_loop_run(loop);
            g_main_context_pop_thread_default(context);
        })
    { }

    ~Worker()
    {
        invoke([this] {
            stopping = true;
            g_cancellable_cancel(cancellable);
            if (!busy)
                g_main_loop_quit(loop);
        });
        thread.join();
        g_object_unref(cancellable);
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    void submit(Start start)
    {
        invoke([this, start = std::move(start)] {
            queue.push_back(start);
            if (!busy)
                startNext();
        });
    }

    // On the store's thread: the callback data for the call being started.
    gpointer call(Finish finish) { return new Call {this, std::move(finish)}; }

    static void finished(GObject*, GAsyncResult* result, gpointer data)
    {
        const std::unique_ptr<Call> call(static_cast<Call*>(data));
        call->finish(result);
        call->worker->startNext();
    }

private:
    // The work crosses to the store's thread through a std::mutex queue, so ThreadSanitizer sees the
    // hand-over (GLib's own locks are invisible to it); the main context only wakes the thread.
    void invoke(std::function<void()> work)
    {
        {
            std::lock_guard lock(m_inboxMutex);
            m_inbox.push_back(std::move(work));
        }
        g_main_context_invoke(
            context,
            [](gpointer self) -> gboolean {
                static_cast<Worker*>(self)->drainInbox();
                return G_SOURCE_REMOVE;
            },
            this);
    }
    void drainInbox()
    {
        std::deque<std::function<void()>> work;
        {
            std::lock_guard lock(m_inboxMutex);
            work.swap(m_inbox);
        }
        for (std::function<void()>& w : work)
            w();
    }

    void startNext()
    {
        // Once stopping, the call under way finishes (cancelled) and nothing else starts.
        if (stopping || queue.empty()) {
            busy = false;
            queue.clear();
            if (stopping)
                g_main_loop_quit(loop);
            return;
        }
        busy = true;
        const Start start = std::move(queue.front());
        queue.pop_front();
        start();
    }

public:
    GMainContext* const context = g_main_context_new();
    GMainLoop* const loop = g_main_loop_new(context, FALSE);
    GCancellable* const cancellable = g_cancellable_new();
    const MainThreadPoster poster;

private:
    std::mutex m_inboxMutex;
    std::deque<std::function<void()>> m_inbox;
    std::deque<Start> queue; // store's thread only, as are the two flags
    bool busy = false;
    bool stopping = false;
    std::thread thread; // last: it starts once everything above exists
};

LibsecretStore::LibsecretStore()
    : m_worker(std::make_unique<Worker>())
{ }

LibsecretStore::~LibsecretStore() = default;

void LibsecretStore::load(const QString& service, const QString& account, Loaded done)
{
    Worker* w = m_worker.get();
    w->submit([w, s = service.toUtf8(), a = account.toUtf8(), done = std::move(done)] {
        gpointer call = w->call([w, done](GAsyncResult* result) {
            GError* error = nullptr;
            gchar* secret = secret_password_lookup_finish(result, &error);
            std::optional<sys::SecretString> password;
            // Bytes that are not UTF-8 are no usable password.
            if (!failed(error) && secret && g_utf8_validate(secret, -1, nullptr))
                password.emplace(secret);
            if (secret)
                secret_password_free(secret); // libsecret overwrites its own copy
            w->poster.post([done, password = std::move(password)] {
                std::optional<QString> text;
                if (password)
                    text = QString::fromUtf8(password->view().data(), qsizetype(password->size()));
                if (done)
                    done(text);
                if (text)
                    releaseSecret(*text); // unless `done` kept it
            });
        });
        secret_password_lookup(schema(), w->cancellable, &Worker::finished, call, "service", s.constData(),
            "account", a.constData(), nullptr);
    });
}

void LibsecretStore::save(const QString& service, const QString& account, const QString& password, Saved done)
{
    Worker* w = m_worker.get();
    w->submit([w, s = service.toUtf8(), a = account.toUtf8(), p = secretUtf8(password), done = std::move(done)] {
        gpointer call = w->call([w, done](GAsyncResult* result) {
            GError* error = nullptr;
            const bool stored = secret_password_store_finish(result, &error);
            const bool saved = !failed(error) && stored;
            w->poster.post([done, saved] {
                if (done)
                    done(saved);
            });
        });
        const QByteArray label = s + ' ' + a;
        // libsecret replaces an item whose attributes match.
        // libsecret keeps the password in memory of its own, which it overwrites when done.
        secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), p.c_str(),
            w->cancellable, &Worker::finished, call, "service", s.constData(), "account", a.constData(), nullptr);
    });
}

void LibsecretStore::remove(const QString& service, const QString& account, Removed done)
{
    Worker* w = m_worker.get();
    w->submit([w, s = service.toUtf8(), a = account.toUtf8(), done = std::move(done)] {
        gpointer call = w->call([w, done](GAsyncResult* result) {
            GError* error = nullptr;
            secret_password_clear_finish(result, &error);
            failed(error);
            w->poster.post([done] {
                if (done)
                    done();
            });
        });
        secret_password_clear(schema(), w->cancellable, &Worker::finished, call, "service", s.constData(),
            "account", a.constData(), nullptr);
    });
}
