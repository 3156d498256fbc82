#pragma once

#include <QString>

// The conference server's web-service protocol: the path builder and the
// texts of its methods, query keys, file types and header names. The texts
// are shared with the server and never change.

// The base path, then "prefix/" when a prefix is given, then "@service/"
// when a service is given, then the method (even an empty one). Nothing is
// escaped or checked.
QString GetConfServerPath(const QString& prefix, const QString& service, const QString& method);
// The base path followed directly by the method.
QString GetConfServerPath(const QString& method);

// URL schemes and header names.
extern const QString ksScheme_Http;
extern const QString ksScheme_Https;
extern const QString ksUrl_IfModifiedSince;
extern const QString ksFileSvc_Last_Modified;
extern const QString ksFileSvc_Resource_XHeader_Found_Path;

// The web-service base path, its methods and the log-in query keys.
extern const QString ksConfServerBasePath;
extern const QString ksSrvMethod_Authenticate;
extern const QString ksSrvMethod_Login;
extern const QString ksSrvMethod_Login_Username;
extern const QString ksSrvMethod_Login_Nonce;
extern const QString ksSrvMethod_Login_Digest;
extern const QString ksSrvMethod_Logout;
extern const QString ksSrvMethod_EnumServices;

// The file service: its name, requests and query keys.
extern const QString ksFileSvc_ServiceName;
extern const QString ksFileSvc_GetFile;
extern const QString ksFileSvc_PutFile;
extern const QString ksFileSvc_CreateResource;
extern const QString ksFileSvc_File_Type;
extern const QString ksFileSvc_File_Name;
extern const QString ksFileSvc_File_Desc;
extern const QString ksFileSvc_File_ID;
extern const QString ksFileSvc_File_Leaf;
extern const QString ksFileSvc_File_Width;
extern const QString ksFileSvc_File_Resolution;
extern const QString ksFileSvc_File_ConvertType;
extern const QString ksFileSvc_File_Max_Size;
extern const QString ksFileSvc_File_NeedCreateResource;
extern const QString ksFileSvc_No_Http_Redirect;
extern const QString ksFileSvc_ClientID;
extern const QString ksFileSvc_DivisionID;
extern const QString ksFileSvc_CreateResource_Name;
extern const QString ksFileSvc_CreateResource_Type;
extern const QString ksFileSvc_CreateResource_Desc;
extern const QString ksFileSvc_CreateResource_Props;
extern const QString ksFileSvc_CreateResource_File;
extern const QString ksFileSvc_CreateResource_User;

// File-type codes and their MIME types.
extern const QString ksFileSvc_File_Type_Picture;
extern const QString ksFileSvc_File_Type_Resource;
extern const QString ksFileSvc_File_Type_ResourceList;
extern const QString ksFileSvc_File_Type_Recording;
extern const QString ksFileSvc_File_Type_Recording_MIMEType;
extern const QString ksFileSvc_File_Type_PVRRecording;
extern const QString ksFileSvc_File_Type_PVRRecording_MIMEType;
extern const QString ksFileSvc_File_Type_Slatewell;
extern const QString ksFileSvc_File_Type_Slatewell_MIMEType;
extern const QString ksFileSvc_File_Type_QnA;
extern const QString ksFileSvc_File_Type_QnA_MIMEType;
extern const QString ksFileSvc_File_Type_PowerPoint;
extern const QString ksFileSvc_File_Type_PowerPoint_MIMEType;

// The upload form.
extern const QString ksURL_Multipart_FormData;
extern const QString ksURL_Multipart_FormData_Boundary;
extern const QString ksContentType;
extern const QString ksURL_ContentDisposition_FormData;
extern const QString ksURL_ContentDisposition_Name;
extern const QString ksURL_ContentDisposition_Filename;

// Read by no code of the library; kept with their texts for outside users.
extern const QString ksUrl_ContentLength;
extern const QString ksUrl_UserAgentDefault;
extern const QString ksUrl_WwwAuthenticate;
extern const QString ksUrl_ProxyAuthenticate;
extern const QString ksUrl_Authenticate_Basic;
extern const QString ksUrl_Authenticate_BasicRealm;
extern const QString ksUrl_Authenticate_Digest;
extern const QString ksSrvMethod_StartUserIRFSession;
extern const QString ksSrvMethod_EndUserIRFSession;
extern const QString ksFileSvc_DeleteFile;
extern const QString ksFileSvc_ExistsFile;
extern const QString ksFileSvc_PvrFile;
extern const QString ksFileSvc_File_Type_Client;
extern const QString ksFileSvc_File_Type_Recording_BrowserUpload;
extern const QString ksFileSvc_File_Type_PowerPoint_Image;
extern const QString ksFileSvc_File_Type_PowerPoint_PageCount;
extern const QString ksFileSvc_File_Type_Downloader;
extern const QString ksFileSvc_File_Type_Downloader_MIMEType;
extern const QString ksFileSvc_File_Type_Qxj;
extern const QString ksFileSvc_File_Type_Qxj_MIMEType;
extern const QString ksFileSvc_File_Type_Other;
extern const QString ksFileSvc_File_Version;
extern const QString ksFileSvc_File_Course;
extern const QString ksFileSvc_File_Overwrite;
extern const QString ksFileSvc_File_Page;
extern const QString ksFileSvc_File_User;
extern const QString ksFileSvc_File_Clear;
extern const QString ksFileSvc_File_Combined;
extern const QString ksFileSvc_ServerAddress;
extern const QString ksFileSvc_SecureServerAddress;
extern const QString ksFileSvc_ContentServerAddress;
extern const QString ksFileSvc_UserID;
extern const QString ksFileSvc_UserPassword;
extern const QString ksFileSvc_SessionID;
extern const QString ksFileSvc_SessionIDOffset;
extern const QString ksFileSvc_ServerGuid;
extern const QString ksFileSvc_CustomerID;
extern const QString ksFileSvc_RecordingID;
extern const QString ksFileSvc_RecordingUserID;
extern const QString ksFileSvc_RecordingActivityID;
extern const QString ksFileSvc_LanguageFile;
extern const QString ksFileSvc_UserLogin;
extern const QString ksFileSvc_AlternateDownloadUrl;
extern const QString ksFileSvc_AdditionalQxjParameters;
extern const QString ksFileSvc_IsMeeting;
extern const QString ksFileSvc_IsConference;
extern const QString ksFileSvc_IsSupport;
extern const QString ksFileSvc_IsArchive;
extern const QString ksFileSvc_IsOutlookMeeting;
extern const QString ksFileSvc_InstallFlags;
extern const QString ksFileSvc_CurrentVersion;
extern const QString ksFileSvc_QNWeb_MaxPictureSize;
extern const QString ksFileSvc_QNWeb_MaxPowerPointSize;
extern const QString ksFileSvc_QNWeb_MaxQnASize;
extern const QString ksFileSvc_QNWeb_MaxSlatewellSize;
extern const QString ksFileSvc_Downloader_FileName;
extern const QString ksFileSvc_Qxj_FileName;
extern const QString ksFileSvc_CreateResource_Location;
extern const QString ksFileSvc_CreateResource_Visible;
extern const QString ksFileSvc_GetAttendeeList;
extern const QString ksFileSvc_OutlookServerLink;
extern const QString ksFileSvc_OutlookMeetingID;
extern const QString ksFileSvc_OEMName;
extern const QString ksFileSvc_Redirect_Error;
extern const QString ksFileSvc_Redirect_ResourceID;
extern const QString ksFileSvc_Redirect_FileExt;
extern const QString ksFileSvc_Redirect_FileSize;
extern const QString ksURL_ContentDisposition_ConvertTypeName;
extern const QString ksURL_ContentDisposition_SlideWidthName;
extern const QString ksURL_ContentDisposition_SplitPPTName;
