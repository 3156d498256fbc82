#include "meshtide/bvutils/WebServices.h"

QString GetConfServerPath(const QString& prefix, const QString& service, const QString& method) {
    QString path = ksConfServerBasePath;
    if (!prefix.isEmpty()) path += prefix + QLatin1Char('/');
    if (!service.isEmpty()) path += QLatin1Char('@') + service + QLatin1Char('/');
    return path + method;
}

QString GetConfServerPath(const QString& method) { return ksConfServerBasePath + method; }

#define MESHTIDE_TEXT(constant, text) const QString constant = QStringLiteral(text)

// URL schemes and header names.
MESHTIDE_TEXT(ksScheme_Http, "http");
MESHTIDE_TEXT(ksScheme_Https, "https");
MESHTIDE_TEXT(ksUrl_IfModifiedSince, "If-Modified-Since");
MESHTIDE_TEXT(ksFileSvc_Last_Modified, "Last-Modified");
MESHTIDE_TEXT(ksFileSvc_Resource_XHeader_Found_Path, "X-Found-Path");

// The web-service base path, its methods and the log-in query keys.
MESHTIDE_TEXT(ksConfServerBasePath, "/bv/bv.dll/");
MESHTIDE_TEXT(ksSrvMethod_Authenticate, "Authenticate");
MESHTIDE_TEXT(ksSrvMethod_Login, "Login");
MESHTIDE_TEXT(ksSrvMethod_Login_Username, "u");
MESHTIDE_TEXT(ksSrvMethod_Login_Nonce, "n");
MESHTIDE_TEXT(ksSrvMethod_Login_Digest, "d");
MESHTIDE_TEXT(ksSrvMethod_Logout, "Logout");
MESHTIDE_TEXT(ksSrvMethod_EnumServices, "EnumServices");

// The file service: its name, requests and query keys.
MESHTIDE_TEXT(ksFileSvc_ServiceName, "F");
MESHTIDE_TEXT(ksFileSvc_GetFile, "Get");
MESHTIDE_TEXT(ksFileSvc_PutFile, "Put");
MESHTIDE_TEXT(ksFileSvc_CreateResource, "CreateResource");
MESHTIDE_TEXT(ksFileSvc_File_Type, "t");
MESHTIDE_TEXT(ksFileSvc_File_Name, "n");
MESHTIDE_TEXT(ksFileSvc_File_Desc, "d");
MESHTIDE_TEXT(ksFileSvc_File_ID, "id");
MESHTIDE_TEXT(ksFileSvc_File_Leaf, "l");
MESHTIDE_TEXT(ksFileSvc_File_Width, "width");
MESHTIDE_TEXT(ksFileSvc_File_Resolution, "res");
MESHTIDE_TEXT(ksFileSvc_File_ConvertType, "cvt");
MESHTIDE_TEXT(ksFileSvc_File_Max_Size, "mfs");
MESHTIDE_TEXT(ksFileSvc_File_NeedCreateResource, "ncr");
MESHTIDE_TEXT(ksFileSvc_No_Http_Redirect, "nohttpredir");
MESHTIDE_TEXT(ksFileSvc_ClientID, "cid");
MESHTIDE_TEXT(ksFileSvc_DivisionID, "did");
MESHTIDE_TEXT(ksFileSvc_CreateResource_Name, "n");
MESHTIDE_TEXT(ksFileSvc_CreateResource_Type, "t");
MESHTIDE_TEXT(ksFileSvc_CreateResource_Desc, "d");
MESHTIDE_TEXT(ksFileSvc_CreateResource_Props, "p");
MESHTIDE_TEXT(ksFileSvc_CreateResource_File, "f");
MESHTIDE_TEXT(ksFileSvc_CreateResource_User, "u");

// File-type codes and their MIME types.
MESHTIDE_TEXT(ksFileSvc_File_Type_Picture, "p");
MESHTIDE_TEXT(ksFileSvc_File_Type_Resource, "rsc");
MESHTIDE_TEXT(ksFileSvc_File_Type_ResourceList, "rsclist");
MESHTIDE_TEXT(ksFileSvc_File_Type_Recording, "r");
MESHTIDE_TEXT(ksFileSvc_File_Type_Recording_MIMEType, "application/x-BrevanRecording");
MESHTIDE_TEXT(ksFileSvc_File_Type_PVRRecording, "pvr");
MESHTIDE_TEXT(ksFileSvc_File_Type_PVRRecording_MIMEType, "application/x-BrevanPVRRecording");
MESHTIDE_TEXT(ksFileSvc_File_Type_Slatewell, "w");
MESHTIDE_TEXT(ksFileSvc_File_Type_Slatewell_MIMEType, "application/x-BrevanSlatewell");
MESHTIDE_TEXT(ksFileSvc_File_Type_QnA, "q");
MESHTIDE_TEXT(ksFileSvc_File_Type_QnA_MIMEType, "application/x-BrevanQnA");
MESHTIDE_TEXT(ksFileSvc_File_Type_PowerPoint, "s");
MESHTIDE_TEXT(ksFileSvc_File_Type_PowerPoint_MIMEType, "application/vnd.ms-powerpoint");

// The upload form.
MESHTIDE_TEXT(ksURL_Multipart_FormData, "multipart/form-data");
MESHTIDE_TEXT(ksURL_Multipart_FormData_Boundary, "boundary=");
MESHTIDE_TEXT(ksContentType, "Content-Type");
MESHTIDE_TEXT(ksURL_ContentDisposition_FormData, "Content-Disposition: form-data; ");
MESHTIDE_TEXT(ksURL_ContentDisposition_Name, "name=\"UploadFile\"");
MESHTIDE_TEXT(ksURL_ContentDisposition_Filename, "filename=");

// Read by no code of the library; kept with their texts for outside users.
MESHTIDE_TEXT(ksUrl_ContentLength, "Content-Length");
MESHTIDE_TEXT(ksUrl_UserAgentDefault, "Mozilla/4.0 (compatible; Brevan 10.2)");
MESHTIDE_TEXT(ksUrl_WwwAuthenticate, "WWW-Authenticate");
MESHTIDE_TEXT(ksUrl_ProxyAuthenticate, "Proxy-Authenticate");
MESHTIDE_TEXT(ksUrl_Authenticate_Basic, "Basic");
MESHTIDE_TEXT(ksUrl_Authenticate_BasicRealm, " realm=");
MESHTIDE_TEXT(ksUrl_Authenticate_Digest, "Digest");
MESHTIDE_TEXT(ksSrvMethod_StartUserIRFSession, "StartUserIRFSession");
MESHTIDE_TEXT(ksSrvMethod_EndUserIRFSession, "EndUserIRFSession");
MESHTIDE_TEXT(ksFileSvc_DeleteFile, "Delete");
MESHTIDE_TEXT(ksFileSvc_ExistsFile, "Exists");
MESHTIDE_TEXT(ksFileSvc_PvrFile, "pvr");
MESHTIDE_TEXT(ksFileSvc_File_Type_Client, "c");
MESHTIDE_TEXT(ksFileSvc_File_Type_Recording_BrowserUpload, "ru");
MESHTIDE_TEXT(ksFileSvc_File_Type_PowerPoint_Image, "si");
MESHTIDE_TEXT(ksFileSvc_File_Type_PowerPoint_PageCount, "sc");
MESHTIDE_TEXT(ksFileSvc_File_Type_Downloader, "d");
MESHTIDE_TEXT(ksFileSvc_File_Type_Downloader_MIMEType, "application/octet-stream");
MESHTIDE_TEXT(ksFileSvc_File_Type_Qxj, "l");
MESHTIDE_TEXT(ksFileSvc_File_Type_Qxj_MIMEType, "application/x-BrevanQxj");
MESHTIDE_TEXT(ksFileSvc_File_Type_Other, "o");
MESHTIDE_TEXT(ksFileSvc_File_Version, "v");
MESHTIDE_TEXT(ksFileSvc_File_Course, "c");
MESHTIDE_TEXT(ksFileSvc_File_Overwrite, "o");
MESHTIDE_TEXT(ksFileSvc_File_Page, "p");
MESHTIDE_TEXT(ksFileSvc_File_User, "u");
MESHTIDE_TEXT(ksFileSvc_File_Clear, "clear");
MESHTIDE_TEXT(ksFileSvc_File_Combined, "combined");
MESHTIDE_TEXT(ksFileSvc_ServerAddress, "sa");
MESHTIDE_TEXT(ksFileSvc_SecureServerAddress, "ssa");
MESHTIDE_TEXT(ksFileSvc_ContentServerAddress, "csa");
MESHTIDE_TEXT(ksFileSvc_UserID, "uid");
MESHTIDE_TEXT(ksFileSvc_UserPassword, "pw");
MESHTIDE_TEXT(ksFileSvc_SessionID, "sid");
MESHTIDE_TEXT(ksFileSvc_SessionIDOffset, "offset");
MESHTIDE_TEXT(ksFileSvc_ServerGuid, "serverguid");
MESHTIDE_TEXT(ksFileSvc_CustomerID, "custid");
MESHTIDE_TEXT(ksFileSvc_RecordingID, "rec");
MESHTIDE_TEXT(ksFileSvc_RecordingUserID, "user_id");
MESHTIDE_TEXT(ksFileSvc_RecordingActivityID, "activity_id");
MESHTIDE_TEXT(ksFileSvc_LanguageFile, "lfile");
MESHTIDE_TEXT(ksFileSvc_UserLogin, "userLogin");
MESHTIDE_TEXT(ksFileSvc_AlternateDownloadUrl, "alt");
MESHTIDE_TEXT(ksFileSvc_AdditionalQxjParameters, "xqxj");
MESHTIDE_TEXT(ksFileSvc_IsMeeting, "isMeet");
MESHTIDE_TEXT(ksFileSvc_IsConference, "isConf");
MESHTIDE_TEXT(ksFileSvc_IsSupport, "isSupport");
MESHTIDE_TEXT(ksFileSvc_IsArchive, "isArchive");
MESHTIDE_TEXT(ksFileSvc_IsOutlookMeeting, "isOutlookMtg");
MESHTIDE_TEXT(ksFileSvc_InstallFlags, "flags");
MESHTIDE_TEXT(ksFileSvc_CurrentVersion, "CurrentVersion");
MESHTIDE_TEXT(ksFileSvc_QNWeb_MaxPictureSize, "FSMaxPictureSize");
MESHTIDE_TEXT(ksFileSvc_QNWeb_MaxPowerPointSize, "FSMaxPowerPointSize");
MESHTIDE_TEXT(ksFileSvc_QNWeb_MaxQnASize, "FSMaxQnASize");
MESHTIDE_TEXT(ksFileSvc_QNWeb_MaxSlatewellSize, "FSMaxSlatewellSize");
MESHTIDE_TEXT(ksFileSvc_Downloader_FileName, "QNInst.EXE");
MESHTIDE_TEXT(ksFileSvc_Qxj_FileName, "join.qxj");
MESHTIDE_TEXT(ksFileSvc_CreateResource_Location, "l");
MESHTIDE_TEXT(ksFileSvc_CreateResource_Visible, "v");
MESHTIDE_TEXT(ksFileSvc_GetAttendeeList, "GetAttendeeList");
MESHTIDE_TEXT(ksFileSvc_OutlookServerLink, "olkURL");
MESHTIDE_TEXT(ksFileSvc_OutlookMeetingID, "olkMtgID");
MESHTIDE_TEXT(ksFileSvc_OEMName, "OEMName");
MESHTIDE_TEXT(ksFileSvc_Redirect_Error, "e");
MESHTIDE_TEXT(ksFileSvc_Redirect_ResourceID, "r");
MESHTIDE_TEXT(ksFileSvc_Redirect_FileExt, "x");
MESHTIDE_TEXT(ksFileSvc_Redirect_FileSize, "s");
MESHTIDE_TEXT(ksURL_ContentDisposition_ConvertTypeName, "name=\"ConvertType\"");
MESHTIDE_TEXT(ksURL_ContentDisposition_SlideWidthName, "name=\"SlideWidth\"");
MESHTIDE_TEXT(ksURL_ContentDisposition_SplitPPTName, "name=\"SplitPPT\"");
