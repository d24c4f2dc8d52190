#pragma once

#include "deviceinfo.h"
#include "punchwriter.h"
#include "searchresult.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QSet>

#include <array>
#include <functional>
#include <memory>

class DbResult;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;
class ScsiDriveProvider;

// The six counters of a terminal, in the order it reports them.
struct DeviceCounts
{
    int employees = 0;
    int fingerprints = 0;
    int passwords = 0;
    int cards = 0;
    int allRecords = 0;
    int newRecords = 0;
};


/**
 * Everything between the PC and its terminals: the links (USB cable, LAN with the PC as
 * client, LAN with the terminal as client), the single request/reply exchange, and one
 * operation per terminal command. Operations return whether every exchange succeeded;
 * they never show anything, their callers do; after a failure the record's `failure` says
 * why. Runs on the UI thread; while it waits for a terminal it calls KeepAlive, through
 * which a window keeps painting.
 */
class TDMdevice : public QObject
{
    Q_OBJECT

public:
    explicit TDMdevice(QObject *parent = nullptr);
    ~TDMdevice() override;

    // Called with (done, total) after each item of a bulk transfer, when set.
    std::function<void(int, int)> ProgressCallback;
    // Called about every 50 ms while a terminal is awaited, when set.
    std::function<void()> KeepAlive;
    // The receive buffer shared by all exchanges.
    QByteArray RecvBuf;

    // Replaces the source of USB drives (tests use a fake one).
    void setDriveProvider(std::unique_ptr<ScsiDriveProvider> provider);
    // The connect time-out and the time a reply may take from its request; 0 or less
    // stands for the default (3000 and 8000 ms).
    void setTimeouts(int connectMs, int readMs);
    int connectTimeout() const { return m_connectTimeout; }
    int readTimeout() const { return m_readTimeout; }

    // Links and exchanges.
    bool OpenComm(TDeviceInfo *device);
    bool SendData(TDeviceInfo *device);
    bool SendDataClient(TDeviceInfo *device);
    bool SendDataServer(TDeviceInfo *device);
    bool SendDataUSB(TDeviceInfo *device);
    // Stores every terminal's facts in DevHint.bak and closes the links.
    bool CloseAll();
    // A terminal connected to the listener: asks who it is and ties it to its record.
    void DeviceServerConnect(QTcpSocket *connection);

    // Punch records and terminal information.
    bool GetCounts(TDeviceInfo *device, DeviceCounts &counts);
    bool ReadRecordBatch(TDeviceInfo *device, int mode, int count);
    // Downloads new records (all = false, then marks them read on the terminal) or all
    // records into Checkinout. A punch already stored counts as there, not as a failure.
    // The terminal is told its new records were read only when exactly the announced
    // number arrived and each is stored or was there already. When the database drops
    // the work, *tally counts nothing stored.
    bool TDownRecord(TDeviceInfo *device, bool all, DownloadTally *tally = nullptr);
    bool ClearRecords(TDeviceInfo *device, int mode);
    bool InitDevice(TDeviceInfo *device);
    bool OpenDoor(TDeviceInfo *device);
    bool GetMachineType(TDeviceInfo *device);
    bool GetFirmware(TDeviceInfo *device);
    bool GetSN(TDeviceInfo *device);
    bool GetNetPara(TDeviceInfo *device);
    bool SetNetPara(TDeviceInfo *device);

    // LAN search and network setting by broadcast. The results collect in kbmSRdevice
    // (one row per MAC address) while the search is on.
    QList<SearchResult> kbmSRdevice;
    bool StartSearch(bool on);
    // Sends searches and settings to this address instead of the SearchBroadcast setting.
    void setSearchBroadcast(const QString &address) { m_searchBroadcast = address; }
    bool searchIsOn() const;
    void DeviceSearchUDPRead(const QByteArray &datagram);
    void ParseSearchReply(const QByteArray &datagram);
    // Bytes 0 to 28 of the network-setting payload from a search result. False when an
    // address or the MAC is not one (the payload is then not to be sent).
    static bool FillNetPayload(QByteArray &payload, const SearchResult &row);
    // Sends the row's settings with the credentials: 0 when the search is off or the row
    // holds a field that is no address (nothing is sent), 10 when the terminal accepted,
    // 9 when it refused, 2 when no answer came within 5.1 s.
    int SetNetByUdp(const SearchResult &row, const QString &user, const QString &password);

    // Employees and fingerprint templates.
    bool DeleteUser(TDeviceInfo *device, qint64 userCode);
    // *sent (when given) counts the employees the terminal took.
    bool UploadUsers(TDeviceInfo *device, qint64 userCode, int *sent = nullptr);
    int UploadFinger(TDeviceInfo *device, qint64 userCode);
    bool UploadAllFingers(TDeviceInfo *device);
    bool ReadUserBatch(TDeviceInfo *device, bool first, int count);
    bool DownloadUsers(TDeviceInfo *device);
    bool ReadFinger(TDeviceInfo *device, qint64 userCode, int finger);
    bool DownloadFingers(TDeviceInfo *device);

    // Flash-drive exchange: the files through FlashDriveFiles, the rows through the data
    // units. An import stores a file's rows together or not at all: false when the file
    // cannot be read or the database refused a row (other than a punch already stored),
    // with the reason in DiskError() and the error log. An export replaces each file only
    // once it is written whole. Entries of the drive that are not plain files inside it
    // (links, devices, pipes) are never read; ListDiskFiles names them in *skipped.
    static void ListDiskFiles(const QString &root, QStringList &list, int pass, const QString &kind, QStringList *skipped = nullptr);
    // The user file's format follows the path below `root` (the drive's folder); without
    // one, the file's own folder and name.
    bool ImportUsersFromDisk(const QString &path, const QString &root = QString());
    bool ImportFingersFromDisk(const QString &path);
    bool ImportRecordsFromDisk(const QString &path, DownloadTally *tally = nullptr);
    bool ExportUsersToDisk(const QString &root);
    bool ExportFingersToDisk(const QString &root);
    // Why the last flash-drive operation failed; empty after a success. An export of an
    // empty table fails with NothingToExport().
    const QString &DiskError() const { return m_diskError; }
    bool NothingToExport() const { return m_nothingToExport; }

signals:
    void searchResultsChanged();

private:
    void readSearchDatagrams();
    // Records why the terminal could not be reached or answered, in the record and in
    // the error log under `place`; returns false.
    bool failed(TDeviceInfo *device, DeviceFailure why, const QString &place, const QString &detail = QString());
    // After the carrier: the tick, then whether the reply answers the request.
    bool finishExchange(TDeviceInfo *device, bool carried);
    void setConnected(TDeviceInfo *device, bool connected);
    bool waitForBytes(QTcpSocket *socket, const QDeadlineTimer &deadline);
    // Runs KeepAlive when it has not run for a while.
    void keepAlive();
    bool waitForConnection();
    bool diskFailed(const QString &problem, const char *place);
    QString searchTarget() const;
    // BuildFrame with the command and payload, then SendData.
    bool exchange(TDeviceInfo *device, quint8 command, const QByteArray &payload = QByteArray());
    // The same exchange in two halves, so that the PC can work while a LAN terminal
    // prepares its reply. Over other links the whole exchange runs in the first half.
    void beginExchange(TDeviceInfo *device, quint8 command, const QByteArray &payload);
    bool endExchange(TDeviceInfo *device);
    bool writeRequestClient(TDeviceInfo *device);
    bool readReplyClient(TDeviceInfo *device);
    bool replyAccepted(const TDeviceInfo &device) const;
    bool openUsb(TDeviceInfo *device);
    // Reads one reply into RecvBuf; every byte must come before the deadline. Returns its
    // length, or -1 with *why set.
    int readReplyFrom(QTcpSocket *socket, bool skipStrayBytes, const QDeadlineTimer &deadline, DeviceFailure *why);
    bool storeReply(TDeviceInfo *device, int length, const QString &place);
    bool usbCommand(ScsiDevice &drive, quint8 operation, quint32 length, bool dataIn, QByteArray &data);
    // Reads and checks one record batch of a download that expects `asked` records.
    bool takeRecordBatch(TDeviceInfo *device, int asked, qint32 answering, QSet<QByteArray> &seen);
    void writeCommLog(const TDeviceInfo &device) const;
    // Whether the database did its part; a refusal goes to the error log under `place`,
    // as the operations themselves only report success or failure.
    static bool databaseDid(const DbResult &result, const char *place);
    void progress(int done, int total) const;

    QTcpSocket *m_client;
    QTcpServer *m_server;
    QUdpSocket *m_search;
    std::unique_ptr<ScsiDriveProvider> m_drives;
    int m_connectTimeout = 3000;
    int m_readTimeout = 8000;
    QDeadlineTimer m_replyDeadline; // the outstanding LAN request's reply is due by then
    QElapsedTimer m_keepAliveClock;  // since KeepAlive last ran
    QString m_diskError;
    bool m_nothingToExport = false;
    QString m_searchBroadcast;
    int m_searchTag = 0; // 1 waiting for a network-setting answer, 9 refused, 10 accepted
    bool m_pendingSent = false; // a LAN request went out and its reply is still to be read
    bool m_pendingResult = false;
};

// The device module of the running program; set while a TDMdevice exists.
extern TDMdevice *DMdevice;
