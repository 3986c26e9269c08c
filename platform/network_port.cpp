// The connection to a serial device server, raw or with the Telnet COM port
// option, as a device of the port operations.
#include "platform/network_port.h"
#include "platform/logging.h"
#include "platform/ui.h"

#include <QHostAddress>

#include <algorithm>

namespace {

// How much one take reads from the socket when no input limit is set.
constexpr qint64 kTakeBytes = 65536;

} // namespace

NetworkPort::NetworkPort(const NetworkAddress& address) : address_(address)
{
    if (address_.comPortOption)
        decoder_ = std::make_unique<telnet::Decoder>();
    connect(&socket_, &QTcpSocket::readyRead, this, [this] { takeFromSocket(); });
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this] { socketFailed(); });
    connect(&socket_, &QTcpSocket::disconnected, this, [this] { socketFailed(); });
}

NetworkPort::~NetworkPort()
{
    socket_.disconnect(this);
    socket_.abort();
}

NetworkPort::Opened NetworkPort::connectAndConfigure(const comport::LineSettings& settings,
                                                     double patience,
                                                     const std::function<bool()>& abandoned,
                                                     std::string& why)
{
    if (address_.comPortOption) {
        comPort_ = std::make_unique<comport::Client>(settings);
        connect(&socket_, &QTcpSocket::connected, this, [this] { send(comPort_->start()); });
    }
    const QString host = QString::fromStdString(address_.host);
    socket_.connectToHost(host, address_.port);

    const double deadline = Timer() + patience;
    auto configured = [this] {
        return socket_.state() == QAbstractSocket::ConnectedState &&
               (!comPort_ || comPort_->outcome() == comport::Client::Outcome::Configured);
    };
    while (!configured()) {
        if (abandoned()) {
            socket_.abort();
            why = "the connection attempt was abandoned";
            return Opened::Abandoned;
        }
        if (comPort_ && comPort_->outcome() == comport::Client::Outcome::Refused) {
            socket_.abort();
            why = comPort_->why();
            return Opened::Failed;
        }
        if (!failure_.isEmpty()) {
            why = failure_.toStdString();
            return socket_.error() == QAbstractSocket::HostNotFoundError ? Opened::NoSuchHost
                                                                         : Opened::Failed;
        }
        if (Timer() >= deadline) {
            const bool connected = socket_.state() == QAbstractSocket::ConnectedState;
            socket_.abort();
            why = connected ? "the server did not take the line settings (is it a telnet "
                              "rfc2217 port?)"
                            : "no answer from the host";
            return Opened::Failed;
        }
        ProcessSystemEventsUntil(deadline);
    }
    // Short requests go out at once, not gathered for a fuller packet.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    return Opened::Yes;
}

void NetworkPort::setInputLimit(qint64 bytes)
{
    limit_ = std::max<qint64>(0, bytes);
    socket_.setReadBufferSize(limit_);
}

void NetworkPort::clearInput()
{
    input_.clear();
    takeFromSocket(false);
}

qint64 NetworkPort::bytesAvailable() const
{
    return input_.size() + QIODevice::bytesAvailable();
}

bool NetworkPort::waitForReadyRead(int msecs)
{
    const quint64 before = arrivals_;
    const double deadline = Timer() + (msecs < 0 ? 1e9 : msecs / 1000.0);
    takeFromSocket();
    while (arrivals_ == before && isOpen() && socket_.state() == QAbstractSocket::ConnectedState) {
        const double left = deadline - Timer();
        if (left <= 0 || !socket_.waitForReadyRead(int(left * 1000.0) + 1))
            break;
        takeFromSocket();
    }
    return arrivals_ != before;
}

void NetworkPort::close()
{
    socket_.disconnect(this);
    socket_.abort();
    input_.clear();
    QIODevice::close();
}

qint64 NetworkPort::readData(char* data, qint64 maxSize)
{
    const qint64 n = std::min<qint64>(maxSize, input_.size());
    std::copy_n(input_.constData(), n, data);
    input_.remove(0, n);
    // Bytes held back for the limit come in as room is made; announced
    // from the event loop, not from inside this read.
    if (n > 0 && socket_.bytesAvailable() > 0)
        QMetaObject::invokeMethod(
            this, [this] { takeFromSocket(); }, Qt::QueuedConnection);
    return n;
}

qint64 NetworkPort::writeData(const char* data, qint64 maxSize)
{
    if (socket_.state() != QAbstractSocket::ConnectedState)
        return -1;
    send(decoder_ ? telnet::Escape(data, std::size_t(maxSize)) : std::string(data, maxSize));
    return maxSize;
}

void NetworkPort::send(const std::string& bytes)
{
    if (bytes.empty() || socket_.state() != QAbstractSocket::ConnectedState)
        return;
    socket_.write(bytes.data(), qint64(bytes.size()));
    // To the system now, not when the event loop next runs.
    socket_.flush();
}

// Takes what the socket holds, up to the room the input limit leaves: the
// sensor's bytes into the input, the Telnet commands to the COM port
// option (which may answer). Without keepData the sensor's bytes are
// dropped (a flush of the input).
void NetworkPort::takeFromSocket(bool keepData)
{
    bool arrived = false;
    for (;;) {
        qint64 room = limit_ > 0 ? limit_ - input_.size() : kTakeBytes;
        if (!keepData)
            room = kTakeBytes;
        if (room <= 0 || socket_.bytesAvailable() <= 0)
            break;
        const QByteArray raw = socket_.read(std::min(room, socket_.bytesAvailable()));
        if (raw.isEmpty())
            break;
        std::string data;
        if (decoder_) {
            std::vector<telnet::Command> commands;
            decoder_->feed(raw.constData(), std::size_t(raw.size()), data, commands);
            for (const telnet::Command& command : commands)
                if (comPort_)
                    send(comPort_->take(command));
        } else {
            data.assign(raw.constData(), std::size_t(raw.size()));
        }
        if (keepData && !data.empty()) {
            input_.append(data.data(), qsizetype(data.size()));
            arrived = true;
        }
    }
    if (arrived) {
        ++arrivals_;
        announce();
    }
}

// readyRead for new bytes, never nested in itself: bytes that come while a
// receiver runs (it may read and wait) are announced once it returns.
void NetworkPort::announce()
{
    if (!isOpen())
        return;
    if (announcing_) {
        announceAgain_ = true;
        return;
    }
    announcing_ = true;
    do {
        announceAgain_ = false;
        emit readyRead();
    } while (announceAgain_ && isOpen());
    announcing_ = false;
}

void NetworkPort::socketFailed()
{
    if (!failure_.isEmpty())
        return;
    switch (socket_.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        failure_ = QStringLiteral("connection refused (nothing listens at that port)");
        break;
    case QAbstractSocket::HostNotFoundError:
        failure_ = QStringLiteral("host not found (the name does not resolve)");
        break;
    case QAbstractSocket::RemoteHostClosedError:
        failure_ = QStringLiteral("the server closed the connection");
        break;
    case QAbstractSocket::NetworkError:
        failure_ = QStringLiteral("network unreachable or connection dropped (%1)")
                       .arg(socket_.errorString());
        break;
    default:
        failure_ = socket_.state() == QAbstractSocket::UnconnectedState &&
                           socket_.error() == QAbstractSocket::UnknownSocketError
                       ? QStringLiteral("the server closed the connection")
                       : socket_.errorString();
    }
    if (isOpen() && !lost_) {
        lost_ = true;
        // Bytes the server sent before it closed are still the sensor's.
        takeFromSocket();
        emit connectionLost(failure_);
    }
}
