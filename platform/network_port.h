// A sensor's line reached over TCP, through a serial device server: the
// device behind a port named rfc2217://HOST:PORT or socket://HOST:PORT.
// To the port operations it is one more QIODevice: read() gives the
// sensor's bytes, write() sends them, readyRead() announces new ones. For
// rfc2217:// the Telnet layer (0xFF doubled, commands and the COM port
// option's notifications in the stream) stays inside; nothing above sees it.
// Private to platform/.
#pragma once

#include "platform/com_port_option.h"
#include "platform/network_address.h"
#include "platform/telnet_stream.h"

#include <QByteArray>
#include <QIODevice>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <string>

class NetworkPort : public QIODevice {
    Q_OBJECT
public:
    explicit NetworkPort(const NetworkAddress& address);
    ~NetworkPort() override;

    enum class Opened { Yes, NoSuchHost, Failed, Abandoned };
    // Connects and, for rfc2217://, has the server set its line to
    // `settings`, processing events meanwhile so that the window stays
    // usable. Gives up when `abandoned` says so (the port was closed or
    // opened again from inside those events) or after `patience` seconds.
    // Opens the device on success; otherwise `why` says what failed.
    Opened connectAndConfigure(const comport::LineSettings& settings, double patience,
                               const std::function<bool()>& abandoned, std::string& why);

    // At most this many of the sensor's bytes wait here; the rest waits in
    // the system's socket buffer (and the server's), which then slows the
    // server down.
    void setInputLimit(qint64 bytes);
    // Drops the sensor's bytes that wait, also those the system holds.
    void clearInput();

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool waitForReadyRead(int msecs) override;
    void close() override;

signals:
    // The server or the network ended the connection of an open port.
    void connectionLost(const QString& why);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    void takeFromSocket(bool keepData = true);
    void announce();
    void socketFailed();
    void send(const std::string& bytes);

    NetworkAddress address_;
    QTcpSocket socket_;
    std::unique_ptr<telnet::Decoder> decoder_; // rfc2217:// only
    std::unique_ptr<comport::Client> comPort_; // rfc2217:// only
    QByteArray input_;                         // the sensor's bytes not yet read
    qint64 limit_ = 0;                         // 0: no limit
    quint64 arrivals_ = 0;                     // counts takes that brought bytes
    bool announcing_ = false;
    bool announceAgain_ = false;
    bool lost_ = false;
    QString failure_; // what ended the connection or the attempt
};
