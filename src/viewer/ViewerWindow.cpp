/*
 * Looks the Mac up in the store once at construction and builds either the viewer content or the
 * notice that the Mac is gone. From then on two signals drive the window: the session's phase
 * changes take or release the hold on the screen port, and the store's list changes swap the
 * content for the notice. That swap is one way. The store is used up to the destructor, so it must
 * outlive the window.
 */
#include "viewer/ViewerWindow.h"

#include "store/MacStore.h"
#include "viewer/ViewerSession.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const Mac* findMac(const QList<Mac>& macs, const QUuid& id)
{
    // The result points into `macs`, so it is good only while that list lives unchanged.
    const auto found = std::find_if(macs.begin(), macs.end(), [&](const Mac& mac) { return mac.id == id; });
    return found == macs.end() ? nullptr : &*found;
}

} // namespace

ViewerWindow::ViewerWindow(MacStore& store, QUuid macID, int slot, ViewerDependencies deps, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_macID(macID)
{
    setObjectName(QStringLiteral("viewerWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const Mac* mac = findMac(store.macs(), macID)) {
        if (!deps.screenOnlyThroughSsh)
            deps.screenOnlyThroughSsh = [&store](const Mac& m) { return store.screenOnlyThroughSsh(m); };
        m_content = new ViewerContent(*mac, slot, std::move(deps), this);
        layout->addWidget(m_content);
        // Set once, so a release names the endpoint that was held even if the Mac's record is
        // edited meanwhile.
        m_screenEndpoint = serviceEndpoint(*mac, Service::screen);
        connect(m_content->session(), &ViewerSession::phaseChanged, this, [this] {
            const Phase::Kind kind = m_content->session()->phase().kind();
            // Through SSH the server is reached on the Mac itself: a probe of the port from here is no
            // connection it could count.
            holdScreenPort((kind == Phase::Kind::live || kind == Phase::Kind::waitingForScreen)
                && !m_content->session()->throughSsh());
        });
        connect(m_content, &ViewerContent::closeRequested, this, &ViewerWindow::closeRequested);
        connect(m_content, &ViewerContent::remoteLoginRequested, this, [this] {
            if (const Mac* current = findMac(m_store.macs(), m_macID))
                m_store.openService(Service::ssh, *current);
        });
        connect(&store, &MacStore::macsChanged, this, &ViewerWindow::followStore);
    } else {
        showMacGone();
    }
}

ViewerWindow::~ViewerWindow()
{
    holdScreenPort(false);
}

void ViewerWindow::holdScreenPort(bool hold)
{
    // Acts on changes only, which pairs each hold with one release: going from waitingForScreen to
    // live does not hold twice.
    if (hold == m_holdingScreenPort)
        return;
    m_holdingScreenPort = hold;
    if (hold)
        m_store.holdEndpoint(m_screenEndpoint);
    else
        m_store.releaseEndpoint(m_screenEndpoint);
}

void ViewerWindow::followStore()
{
    if (m_content && !findMac(m_store.macs(), m_macID))
        showMacGone();
}

void ViewerWindow::showMacGone()
{
    holdScreenPort(false);
    // The QPointer turns null here, so later store changes no longer get past followStore()'s test
    // and no second label is added.
    delete m_content; // disconnects its session
    m_gone = new QLabel(tr("This Mac is no longer in the list."), this);
    m_gone->setObjectName(QStringLiteral("macGone"));
    m_gone->setAlignment(Qt::AlignCenter);
    m_gone->setMargin(16);
    layout()->addWidget(m_gone);
    m_gone->show();
}
