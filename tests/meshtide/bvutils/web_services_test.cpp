#include "meshtide/bvutils/WebServices.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfServerPath, ComposesBasePrefixServiceAndMethod) {
    struct TCase {
        const char* prefix;
        const char* service;
        const char* method;
        const char* path;
    };
    const TCase cases[] = {
        {"", "", "Authenticate", "/bv/bv.dll/Authenticate"},
        {"S1", "F", "Get", "/bv/bv.dll/S1/@F/Get"},
        {"S1", "", "Logout", "/bv/bv.dll/S1/Logout"},
        {"", "F", "Get", "/bv/bv.dll/@F/Get"},
        {"S1", "F", "", "/bv/bv.dll/S1/@F/"},
        {"a b%", "", "x?y", "/bv/bv.dll/a b%/x?y"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(GetConfServerPath(QString::fromLatin1(c.prefix), QString::fromLatin1(c.service),
                                    QString::fromLatin1(c.method)),
                  QString::fromLatin1(c.path))
            << c.prefix << "|" << c.service << "|" << c.method;
    }
    EXPECT_EQ(GetConfServerPath(QStringLiteral("EnumServices")),
              QStringLiteral("/bv/bv.dll/EnumServices"));
    EXPECT_EQ(GetConfServerPath(QString()), QStringLiteral("/bv/bv.dll/"));
}

TEST(WebServiceConstants, HoldTheProtocolTexts) {
    struct TCase {
        const QString* constant;
        const char* text;
    };
    const TCase cases[] = {
        {&ksScheme_Http, "http"},
        {&ksScheme_Https, "https"},
        {&ksUrl_IfModifiedSince, "If-Modified-Since"},
        {&ksFileSvc_Last_Modified, "Last-Modified"},
        {&ksFileSvc_Resource_XHeader_Found_Path, "X-Found-Path"},
        {&ksConfServerBasePath, "/bv/bv.dll/"},
        {&ksSrvMethod_Authenticate, "Authenticate"},
        {&ksSrvMethod_Login, "Login"},
        {&ksSrvMethod_Login_Username, "u"},
        {&ksSrvMethod_Login_Nonce, "n"},
        {&ksSrvMethod_Login_Digest, "d"},
        {&ksSrvMethod_Logout, "Logout"},
        {&ksSrvMethod_EnumServices, "EnumServices"},
        {&ksFileSvc_ServiceName, "F"},
        {&ksFileSvc_GetFile, "Get"},
        {&ksFileSvc_PutFile, "Put"},
        {&ksFileSvc_CreateResource, "CreateResource"},
        {&ksFileSvc_File_Type, "t"},
        {&ksFileSvc_File_Name, "n"},
        {&ksFileSvc_File_Desc, "d"},
        {&ksFileSvc_File_ID, "id"},
        {&ksFileSvc_File_Leaf, "l"},
        {&ksFileSvc_File_Width, "width"},
        {&ksFileSvc_File_Resolution, "res"},
        {&ksFileSvc_File_ConvertType, "cvt"},
        {&ksFileSvc_File_Max_Size, "mfs"},
        {&ksFileSvc_File_NeedCreateResource, "ncr"},
        {&ksFileSvc_No_Http_Redirect, "nohttpredir"},
        {&ksFileSvc_ClientID, "cid"},
        {&ksFileSvc_DivisionID, "did"},
        {&ksFileSvc_CreateResource_Name, "n"},
        {&ksFileSvc_CreateResource_Type, "t"},
        {&ksFileSvc_CreateResource_Desc, "d"},
        {&ksFileSvc_CreateResource_Props, "p"},
        {&ksFileSvc_CreateResource_File, "f"},
        {&ksFileSvc_CreateResource_User, "u"},
        {&ksFileSvc_File_Type_Picture, "p"},
        {&ksFileSvc_File_Type_Resource, "rsc"},
        {&ksFileSvc_File_Type_ResourceList, "rsclist"},
        {&ksFileSvc_File_Type_Recording, "r"},
        {&ksFileSvc_File_Type_Recording_MIMEType, "application/x-BrevanRecording"},
        {&ksFileSvc_File_Type_PVRRecording, "pvr"},
        {&ksFileSvc_File_Type_PVRRecording_MIMEType, "application/x-BrevanPVRRecording"},
        {&ksFileSvc_File_Type_Slatewell, "w"},
        {&ksFileSvc_File_Type_Slatewell_MIMEType, "application/x-BrevanSlatewell"},
        {&ksFileSvc_File_Type_QnA, "q"},
        {&ksFileSvc_File_Type_QnA_MIMEType, "application/x-BrevanQnA"},
        {&ksFileSvc_File_Type_PowerPoint, "s"},
        {&ksFileSvc_File_Type_PowerPoint_MIMEType, "application/vnd.ms-powerpoint"},
        {&ksURL_Multipart_FormData, "multipart/form-data"},
        {&ksURL_Multipart_FormData_Boundary, "boundary="},
        {&ksContentType, "Content-Type"},
        {&ksURL_ContentDisposition_FormData, "Content-Disposition: form-data; "},
        {&ksURL_ContentDisposition_Name, "name=\"UploadFile\""},
        {&ksURL_ContentDisposition_Filename, "filename="},
        {&ksUrl_ContentLength, "Content-Length"},
        {&ksUrl_UserAgentDefault, "Mozilla/4.0 (compatible; Brevan 10.2)"},
        {&ksUrl_WwwAuthenticate, "WWW-Authenticate"},
        {&ksUrl_ProxyAuthenticate, "Proxy-Authenticate"},
        {&ksUrl_Authenticate_Basic, "Basic"},
        {&ksUrl_Authenticate_BasicRealm, " realm="},
        {&ksUrl_Authenticate_Digest, "Digest"},
        {&ksSrvMethod_StartUserIRFSession, "StartUserIRFSession"},
        {&ksSrvMethod_EndUserIRFSession, "EndUserIRFSession"},
        {&ksFileSvc_DeleteFile, "Delete"},
        {&ksFileSvc_ExistsFile, "Exists"},
        {&ksFileSvc_PvrFile, "pvr"},
        {&ksFileSvc_File_Type_Client, "c"},
        {&ksFileSvc_File_Type_Recording_BrowserUpload, "ru"},
        {&ksFileSvc_File_Type_PowerPoint_Image, "si"},
        {&ksFileSvc_File_Type_PowerPoint_PageCount, "sc"},
        {&ksFileSvc_File_Type_Downloader, "d"},
        {&ksFileSvc_File_Type_Downloader_MIMEType, "application/octet-stream"},
        {&ksFileSvc_File_Type_Qxj, "l"},
        {&ksFileSvc_File_Type_Qxj_MIMEType, "application/x-BrevanQxj"},
        {&ksFileSvc_File_Type_Other, "o"},
        {&ksFileSvc_File_Version, "v"},
        {&ksFileSvc_File_Course, "c"},
        {&ksFileSvc_File_Overwrite, "o"},
        {&ksFileSvc_File_Page, "p"},
        {&ksFileSvc_File_User, "u"},
        {&ksFileSvc_File_Clear, "clear"},
        {&ksFileSvc_File_Combined, "combined"},
        {&ksFileSvc_ServerAddress, "sa"},
        {&ksFileSvc_SecureServerAddress, "ssa"},
        {&ksFileSvc_ContentServerAddress, "csa"},
        {&ksFileSvc_UserID, "uid"},
        {&ksFileSvc_UserPassword, "pw"},
        {&ksFileSvc_SessionID, "sid"},
        {&ksFileSvc_SessionIDOffset, "offset"},
        {&ksFileSvc_ServerGuid, "serverguid"},
        {&ksFileSvc_CustomerID, "custid"},
        {&ksFileSvc_RecordingID, "rec"},
        {&ksFileSvc_RecordingUserID, "user_id"},
        {&ksFileSvc_RecordingActivityID, "activity_id"},
        {&ksFileSvc_LanguageFile, "lfile"},
        {&ksFileSvc_UserLogin, "userLogin"},
        {&ksFileSvc_AlternateDownloadUrl, "alt"},
        {&ksFileSvc_AdditionalQxjParameters, "xqxj"},
        {&ksFileSvc_IsMeeting, "isMeet"},
        {&ksFileSvc_IsConference, "isConf"},
        {&ksFileSvc_IsSupport, "isSupport"},
        {&ksFileSvc_IsArchive, "isArchive"},
        {&ksFileSvc_IsOutlookMeeting, "isOutlookMtg"},
        {&ksFileSvc_InstallFlags, "flags"},
        {&ksFileSvc_CurrentVersion, "CurrentVersion"},
        {&ksFileSvc_QNWeb_MaxPictureSize, "FSMaxPictureSize"},
        {&ksFileSvc_QNWeb_MaxPowerPointSize, "FSMaxPowerPointSize"},
        {&ksFileSvc_QNWeb_MaxQnASize, "FSMaxQnASize"},
        {&ksFileSvc_QNWeb_MaxSlatewellSize, "FSMaxSlatewellSize"},
        {&ksFileSvc_Downloader_FileName, "QNInst.EXE"},
        {&ksFileSvc_Qxj_FileName, "join.qxj"},
        {&ksFileSvc_CreateResource_Location, "l"},
        {&ksFileSvc_CreateResource_Visible, "v"},
        {&ksFileSvc_GetAttendeeList, "GetAttendeeList"},
        {&ksFileSvc_OutlookServerLink, "olkURL"},
        {&ksFileSvc_OutlookMeetingID, "olkMtgID"},
        {&ksFileSvc_OEMName, "OEMName"},
        {&ksFileSvc_Redirect_Error, "e"},
        {&ksFileSvc_Redirect_ResourceID, "r"},
        {&ksFileSvc_Redirect_FileExt, "x"},
        {&ksFileSvc_Redirect_FileSize, "s"},
        {&ksURL_ContentDisposition_ConvertTypeName, "name=\"ConvertType\""},
        {&ksURL_ContentDisposition_SlideWidthName, "name=\"SlideWidth\""},
        {&ksURL_ContentDisposition_SplitPPTName, "name=\"SplitPPT\""},
    };
    for (const TCase& c : cases) EXPECT_EQ(*c.constant, QString::fromLatin1(c.text)) << c.text;
}

}  // namespace
