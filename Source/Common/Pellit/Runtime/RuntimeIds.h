/*
 * Defines the strings by which interfaces and classes are asked for at run time, and a table of
 * the pairs that get a factory. An id from InterfaceIds selects a sub-object of a dynamic object,
 * or forms the second half of a registry key whose first half comes from ClassIds. The registry
 * joins the two with a dash and looks the result up, so both halves must match what was
 * registered. InterfaceNames holds readable text and takes no part in those lookups. All of it is
 * constant data, usable before any start-up code has run.
 */
#pragma once

// The GUID strings that name interfaces and classes at run time. They are stored in saved data (the
// "type" of typed records) and compared byte for byte, so every character, including the case of each
// hexadecimal digit, is part of the format and never changes.
// Interfaces and classes of every subsystem take their ids from here.

namespace Pellit::Runtime {

namespace InterfaceIds {
// Each id is 38 characters: 32 hexadecimal digits, four dashes and two braces. Letter case differs
// inside one string: the third group here is "4a83" while the other groups use capitals. A lookup
// for "4A83" would miss, because the maps and strcmp compare characters, not GUID values. Copy ids
// whole and do not run them through a formatter.
inline constexpr char ICaptureParam[] = "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}";
inline constexpr char ICaptureCurve[] = "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}";
inline constexpr char ICaptureSurface[] = "{98B642F9-935C-4f63-94FD-66A23E6E11B2}";
inline constexpr char ICaptureString[] = "{1D41C51D-D802-4836-BFC9-14D33EDE6974}";
inline constexpr char ICaptureCustomProperty[] = "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}";
// The const form of an interface has an id of its own. CDynamicObject looks up exactly the id it
// is given and does not fall back from one form to the other, so an object that offers both must
// add an entry for each.
inline constexpr char IConstCaptureParam[] = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
inline constexpr char IConstCaptureCurve[] = "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}";
inline constexpr char IConstCaptureSurface[] = "{72BCFC64-1048-4321-BA13-3A56808BD2F3}";
inline constexpr char IConstCaptureString[] = "{30196F3F-B5D5-4571-930A-83D3F0E32D16}";
inline constexpr char IConstCaptureCustomProperty[] = "{3DBC9638-F75F-40c4-866D-74377031ECC8}";
// This interface and IConstAction have just the const form here, unlike the capture, collection
// and group interfaces, which are listed in both forms.
inline constexpr char IConstParamInfo[] = "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}";
inline constexpr char IConstAction[] = "{4C631B07-8FDD-4987-9124-736B79C0F3E0}";
inline constexpr char IConstCollection[] = "{678763D0-382C-4946-A1B9-5F13ACD72127}";
inline constexpr char ICollection[] = "{933F7F5A-E9E7-41f1-BD26-D139A3175F33}";
// Capitals throughout, including the third group "4DA5", whereas ICollection above has "41f1".
// There is no single case rule for the list, so converting all ids to one case would change some
// of them whichever case was chosen.
inline constexpr char IConstObjectsGroup[] = "{0779F8E6-34E0-4DA5-9307-ECC37BE0FA8A}";
inline constexpr char IObjectsGroup[] = "{12663D68-42B5-49C5-B0FD-980E2E9CC844}";
// TInterfaceTraits<Core::IEventProvider> returns this string, so AddInterface files a provider
// under it and GetDynamicInterface asks for the same one. Both sides take it from the traits,
// which keeps them in step.
inline constexpr char IEventProvider[] = "{BC06277B-720E-490E-A863-C52138618F0B}";
// GetDynamicInterface answers a request for IDynamicObject with the object itself and does not use
// this id. Passing the id straight to CDynamicObject::GetObject is different: that finds an entry
// just when one was added under it, and otherwise gives null.
inline constexpr char IDynamicObject[] = "{D8677D56-C42F-4831-BB39-F0F1036244A9}";
// AddRefreshTime uses this constant directly, while GetDynamicInterface reaches it through
// TInterfaceTraits<Core::IRefreshTime>. The two must keep naming the same constant, or an added
// object could not be found again. Its readable name is written in those traits and is absent from
// InterfaceNames.
inline constexpr char IRefreshTime[] = "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}";

// The interface half of the key for 53 rows of the table below. The id also fixes the type behind
// the void pointer: TObjectFactory converts its object to the interface first and to void* second,
// so the caller must cast back to exactly the interface whose id it passed. With virtual bases, a
// cast to another type may yield a wrong address.
inline constexpr char IFunction[] = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
// Used by 26 rows, none of which shares a class id with an IFunction row. Asking for one of those
// classes as IFunction therefore finds no key and gives null, even where the operation has the
// same name in both families.
inline constexpr char IBinaryFunction[] = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";
inline constexpr char IConstant[] = "{EAD44198-7EE3-4880-BC12-476597EF40AA}";
inline constexpr char IDynamicPropertyValue[] = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";
// Two classes are registered under this interface and again under IDynamicPropertyValue. The
// interface id is part of the key, so the two registrations stand side by side, and each request
// creates a new object seen through the interface that was asked for.
inline constexpr char IAudioPluginPropertyValue[] = "{1CB9A905-C305-400d-8779-1D74B17255AB}";
// The faces of a hosted plug-in value that the frame and the hosting layer connect.
inline constexpr char IAudioInit[] = "{8A9E5CCD-CA2F-4624-9AB6-BFC70768FEBE}";
// No row of StartUpRegistrations uses this id, nor the other ids of this group. They name
// interfaces, but not ones under which that table lists a class for creation.
inline constexpr char IPreferencesConnect[] = "{E00CA5A9-58FA-4e78-B724-556D1F9F9E2D}";
// The third group is "464C" with a capital, next to "4e78" in the id above: a reminder to compare
// case when copying from a neighbour.
inline constexpr char IMetadataConnect[] = "{0C7CC0AC-17AF-464C-B487-4463DAC47516}";
inline constexpr char IHostedSampleRate[] = "{574C8AD2-6323-4f69-8F26-2E156B5F914C}";
} // namespace InterfaceIds

// Plain names of the interfaces above that have a run-time type object.
namespace InterfaceNames {
// The identifiers repeat those of InterfaceIds, and both kinds are character arrays. Passing
// InterfaceNames::ICaptureParam where an id is expected therefore compiles, and the lookup then
// fails quietly, because the text is not a key.
inline constexpr char ICaptureParam[] = "ICaptureParam";
inline constexpr char ICaptureCurve[] = "ICaptureCurve";
inline constexpr char ICaptureSurface[] = "ICaptureSurface";
inline constexpr char ICaptureString[] = "ICaptureString";
inline constexpr char ICaptureCustomProperty[] = "ICaptureCustomProperty";
inline constexpr char IConstCaptureParam[] = "IConstCaptureParam";
inline constexpr char IConstCaptureCurve[] = "IConstCaptureCurve";
inline constexpr char IConstCaptureSurface[] = "IConstCaptureSurface";
inline constexpr char IConstCaptureString[] = "IConstCaptureString";
inline constexpr char IConstCaptureCustomProperty[] = "IConstCaptureCustomProperty";
inline constexpr char IConstParamInfo[] = "IConstParamInfo";
inline constexpr char IConstAction[] = "IConstAction";
inline constexpr char IConstCollection[] = "IConstCollection";
inline constexpr char ICollection[] = "ICollection";
inline constexpr char IConstObjectsGroup[] = "IConstObjectsGroup";
inline constexpr char IObjectsGroup[] = "IObjectsGroup";
// TInterfaceTraits<Core::IEventProvider>::GetName returns this text, while GetId of the same
// traits returns the GUID.
inline constexpr char IEventProvider[] = "IEventProvider";
// Carries the "Runtime::" qualifier that the other names in this namespace lack.
// IDynamicObject::InterfaceName exposes it as it stands, so a comparison with the bare
// "IDynamicObject" fails.
inline constexpr char IDynamicObject[] = "Runtime::IDynamicObject";
} // namespace InterfaceNames

// Class ids. Templates over an operation or a table are named Template_Operation (TFunction over Abs is
// Function_Abs; TLUTFunction over a float table with the linear interpolator is LUTFunction_Float_Linear).
namespace ClassIds {
// Classes created through the registry.
inline constexpr char CBiquadGain[] = "{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}";
// In this namespace one id stands for one concrete class. It must equal what TClassTraits reports
// for that class, since TObjectFactory checks the class id again after the registry has found it
// and returns null on a difference.
inline constexpr char CBiquadPhaseShift[] = "{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}";
inline constexpr char CFilterCascadeGainResponse[] = "{72AD14F5-FAB4-49ca-ADF7-1D4E49DA19FF}";
// One of three ids with similar names: this class is created as IFunction, CConstantBinaryFunction
// as IBinaryFunction and CConstant as IConstant. They are not interchangeable, and a request that
// mixes one's class id with another's interface id finds no factory.
inline constexpr char CConstantFunction[] = "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}";
inline constexpr char CMonoQuadGain[] = "{6B11EF2E-A2FC-461f-8775-5CAA554B2F35}";
inline constexpr char CMonoQuadPhaseShift[] = "{48B0C70A-D795-4688-B588-A030C7283963}";
// An operation name alone does not identify a class. Sum occurs here and in BinaryFunction_Sum;
// this one is registered with IFunction, the other with IBinaryFunction. A key made from this id
// and IBinaryFunction is 38 + 1 + 38 = 77 characters like any other GUID pair, but it matches no
// row.
inline constexpr char FunctionsOperation_Sum[] = "{B8280134-87FF-44ae-809E-1B645160B214}";
inline constexpr char FunctionsOperation_Difference[] = "{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}";
inline constexpr char FunctionsOperation_Division[] = "{41B8F3B2-540C-4c85-B874-FFA435C71129}";
inline constexpr char FunctionsOperation_Product[] = "{3D5E106B-C306-476c-8817-24E755168A5C}";
// Each operation given to TFunction makes a separate class and so needs a separate id. There are
// 27 of them, from Abs to TodB, each with one row in the table. A new operation takes a new id;
// reusing one would make the second registration of that key return false and leave the first
// factory in place.
inline constexpr char Function_Abs[] = "{7D162F87-5903-4052-9DE6-1A40211A5812}";
inline constexpr char Function_Ceil[] = "{BC7532AE-67AC-4498-9173-B49FBADBBCD8}";
inline constexpr char Function_Cos[] = "{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}";
inline constexpr char Function_Cosh[] = "{83C7C189-D7BB-4b92-899F-892D82545E44}";
inline constexpr char Function_Exp[] = "{40211AEA-B310-4254-BE94-B7E5B99CE707}";
inline constexpr char Function_Floor[] = "{D40F8690-718C-4618-8C0F-0557C0DE4093}";
inline constexpr char Function_FromdB[] = "{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}";
inline constexpr char Function_Identity[] = "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}";
inline constexpr char Function_Log[] = "{7367BBAB-A156-48b9-A512-4F1912C56839}";
inline constexpr char Function_Negate[] = "{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}";
inline constexpr char Function_NormExp1[] = "{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}";
inline constexpr char Function_NormExp2[] = "{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}";
inline constexpr char Function_NormExp3[] = "{F9CA1474-22AE-400b-AFC8-D9A077738A81}";
// An id of its own beside the three numbered ones above. The digit belongs to the C++ identifier
// and does not appear in the string, so nothing in saved data relates the four to each other.
inline constexpr char Function_NormExp[] = "{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}";
inline constexpr char Function_NormLog1[] = "{10DF14BD-357A-4458-905B-369AD2FD8B21}";
inline constexpr char Function_NormLog2[] = "{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}";
inline constexpr char Function_NormLog3[] = "{7F4CF089-3DF2-40e4-83F3-736603B40160}";
inline constexpr char Function_NormLog[] = "{94E073D9-BACD-49be-B08C-A70980F5E84E}";
inline constexpr char Function_Not[] = "{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}";
inline constexpr char Function_Round[] = "{D5FB4F0A-614D-422e-877F-87FB9894ADCB}";
inline constexpr char Function_Sin[] = "{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}";
inline constexpr char Function_Sinh[] = "{07429AE8-D018-4df8-B2F3-C9534773818F}";
inline constexpr char Function_Square[] = "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}";
inline constexpr char Function_SquareRoot[] = "{9BA5267D-D300-4315-8C25-BDF46423F139}";
inline constexpr char Function_Tan[] = "{4E0F4888-B561-4e5a-9563-315B667D1E18}";
inline constexpr char Function_Tanh[] = "{37350F24-0D6A-43ac-BAF2-EC78838DA237}";
inline constexpr char Function_TodB[] = "{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}";
// CSweptValues::ClassId and GetClassID give out this string. A factory makes the object with its
// default constructor, so it starts with no capacity and refuses samples until SetCapacity or
// DeSerialize has set it up.
inline constexpr char CSweptValues[] = "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}";
inline constexpr char CFunctionsCombination[] = "{FA439331-DF20-4e00-8922-1FEEE83F9B39}";
inline constexpr char CFunctionsComposition[] = "{C6B18AB7-10C4-46c3-975E-91255060ECA9}";
inline constexpr char CFunctionProxy[] = "{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}";
// Distinct from Function_TodB, which is TFunction over a library operation. Both are created as
// IFunction, but a record that holds one id does not produce the other class.
inline constexpr char CTodBFunction[] = "{999F366A-274C-4bd8-9E5A-B14A2865C500}";
// For table-based functions the sample type and the interpolator are both part of the class, hence
// of the id. Float with a constrained spline and double with a constrained spline are two ids.
inline constexpr char CircularLUTFunction_Float_ConstrainedSpline[] = "{AAC13163-0B6E-4a60-A1BE-257878A0B336}";
// Capitals in the third group, "4D26", although the spline id of the same family has "4a60". Case
// is a property of the single id and not of its family.
inline constexpr char CircularLUTFunction_Float_Linear[] = "{1591F27D-516A-4D26-806D-BCAF5444EE31}";
inline constexpr char CircularLUTFunction_Float_Nearest[] = "{C33C6CF6-09E7-47A3-BDEA-D6859969022E}";
// The circular family has double samples with the constrained spline alone; the plain LUTFunction
// family below covers both sample types with all three interpolators, six ids in total.
inline constexpr char CircularLUTFunction_Double_ConstrainedSpline[] = "{F659F5AF-E3E2-455d-82B7-F07A47473B31}";
// Shares sample type and interpolator with CircularLUTFunction_Float_ConstrainedSpline but names
// another class. Both have a row in the table, so data holding either id is given its own class.
// Pointing this constant at the newer id would leave records that carry the old string without a
// factory.
inline constexpr char DeprecatedCircularLUTFunction_Float_ConstrainedSpline[] =
    "{C2D27847-1FD3-461e-9E92-922EAE3D07E2}";
inline constexpr char LUTFunction_Float_ConstrainedSpline[] = "{CBE364D9-829B-4dd4-91B0-69DE39D28923}";
inline constexpr char LUTFunction_Float_Linear[] = "{1AB22102-22F5-45b9-BDAF-54B85C61968F}";
inline constexpr char LUTFunction_Float_Nearest[] = "{231C870E-FE12-41c6-8C0D-922CA68AD4F4}";
inline constexpr char LUTFunction_Double_ConstrainedSpline[] = "{629B2D7F-DC01-4b8f-807A-404F3C396155}";
inline constexpr char LUTFunction_Double_Linear[] = "{0DC93898-2AE9-4dea-B435-A1E7D2862B8E}";
inline constexpr char LUTFunction_Double_Nearest[] = "{D568469B-FBD0-41d4-AAF7-B66CA0F5B62A}";
inline constexpr char CConstantBinaryFunction[] = "{D21815E0-885C-4996-B493-90E08E953055}";
// The 21 ids with this prefix belong to TBinaryFunction classes, registered with IBinaryFunction.
inline constexpr char BinaryFunction_And[] = "{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}";
inline constexpr char BinaryFunction_Average[] = "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}";
inline constexpr char BinaryFunction_Difference[] = "{B32E9916-D75D-4a9f-B240-C07B49A87E16}";
inline constexpr char BinaryFunction_Distance[] = "{9704DD1D-629D-45ea-AB62-D54657D47EC9}";
inline constexpr char BinaryFunction_Division[] = "{B5669294-5F80-4c67-B405-5D4B61363532}";
inline constexpr char BinaryFunction_Equality[] = "{63B8D979-D152-438a-87B6-B48231AA2B6E}";
inline constexpr char BinaryFunction_GreaterThan[] = "{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}";
inline constexpr char BinaryFunction_GreaterThanEqual[] = "{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}";
inline constexpr char BinaryFunction_LowerThan[] = "{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}";
inline constexpr char BinaryFunction_LowerThanEqual[] = "{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}";
inline constexpr char BinaryFunction_Max[] = "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}";
inline constexpr char BinaryFunction_Min[] = "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}";
// Module and Modulo below are two operations with two ids, not two spellings of one. Merging them
// would make one of the stored ids unknown.
inline constexpr char BinaryFunction_Module[] = "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}";
inline constexpr char BinaryFunction_Modulo[] = "{531FD5C1-F795-41af-8E20-BB3B4C1DAEA4}";
inline constexpr char BinaryFunction_NotEqual[] = "{BA4B3571-18B4-41af-90BE-C43889CFB186}";
inline constexpr char BinaryFunction_Or[] = "{31547569-62DE-4f2d-817B-E272ACD7E188}";
inline constexpr char BinaryFunction_Power[] = "{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}";
inline constexpr char BinaryFunction_Product[] = "{6CD1764A-CCA1-4872-B522-E5D286388A08}";
inline constexpr char BinaryFunction_Sum[] = "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}";
inline constexpr char BinaryFunction_X[] = "{665E9CCB-3130-40d1-A010-CF45501EF826}";
inline constexpr char BinaryFunction_Y[] = "{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}";
// CSweptCurvesFunction is created as IBinaryFunction because its Evaluate takes a time and a
// position, while CSweptValues takes a time alone and is an IFunction.
inline constexpr char CSweptCurvesFunction[] = "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}";
inline constexpr char CBinaryFunctionsCombination[] = "{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}";
inline constexpr char CBinaryFunctionComposition[] = "{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}";
inline constexpr char CBinaryFunctionProxy[] = "{3F409A8F-20F5-4531-80DA-99441215C125}";
inline constexpr char CConstant[] = "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}";
inline constexpr char CConstantsCombination[] = "{5145420A-1DCF-449e-8AC4-0006CF96D0F2}";
inline constexpr char CConstantComposition[] = "{83F37E7C-0ABF-4083-9F35-DD6310CC0951}";
inline constexpr char CEmptyDynamicPropertyValue[] = "{161949FE-1A10-44e5-80F6-0B946CA65F5B}";
// Its row in the table gives the class name without a namespace. That has no effect on creation,
// because the name is not part of the key.
inline constexpr char CSubSkinPersistentData[] = "{C01F507E-1AD7-494C-819F-CD269B04257B}";
inline constexpr char CParamsMappingTable[] = "{D0A22DA4-83B1-4dd4-A037-7509D066EE26}";
inline constexpr char CMIDIRoutingTable[] = "{8AEA2701-2745-4DF5-A676-A38410DC2723}";
// This id and CVST3PluginPropertyValue each occur in two rows, once per interface. That is why 92
// class ids make 94 rows.
inline constexpr char CVSTPluginPropertyValue[] = "{37B3E375-2258-4189-8507-350088B68F4C}";
inline constexpr char CVST3PluginPropertyValue[] = "{F3E2022D-A285-4F68-9D9A-9BD01C3C1479}";
// Serves as its own interface id: the table row holds this constant twice and InterfaceIds has no
// entry for it. The one-argument CreateRuntimeObject, which passes its id for both halves,
// therefore forms the matching key.
inline constexpr char CDataBuffer[] = "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}";
// TClassTraits<char> and TInterfaceTraits<char> both return this string, so the key is the id, a
// dash and the id again. The factory value-initialises, which makes the new char zero.
inline constexpr char PlainChar[] = "{48317915-FFB3-43b3-BE98-21A9441D79C3}";
inline constexpr char PlainFloat[] = "{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}";
// Float and double have separate ids because the caller gets an untyped pointer: reading a double
// through the result of a PlainFloat request would run past the 4-byte object on platforms where
// float has 4 bytes and double 8.
inline constexpr char PlainDouble[] = "{78341601-E4A6-4c98-88F4-79B2619C9AE1}";
} // namespace ClassIds

// One factory registration made at module start-up.
struct SStartUpRegistration
{
    // Descriptive text and not a lookup key. For templates it is a phrase such as "TFunction over
    // Pellit::Math::FunctionsLibrary::Abs", which is not a valid C++ type name.
    const char* className;
    // First half of the registry key. It may repeat between rows as long as interfaceId differs.
    // The pointers refer to the constant arrays above, so a row owns nothing and there is nothing
    // to release.
    const char* classId;
    // Second half of the key, and the type to which the created pointer must be cast. A row has no
    // factory pointer, so the table describes registrations and cannot perform them.
    const char* interfaceId;
};

// Every registration the finished module makes at start-up, each key (class id, interface id) once.
inline constexpr SStartUpRegistration StartUpRegistrations[] = {
    {"Pellit::Audio::DSP::Functions::CBiquadGain", ClassIds::CBiquadGain, InterfaceIds::IFunction},
    {"Pellit::Audio::DSP::Functions::CBiquadPhaseShift", ClassIds::CBiquadPhaseShift, InterfaceIds::IFunction},
    {"Pellit::Audio::DSP::Functions::CFilterCascadeGainResponse", ClassIds::CFilterCascadeGainResponse,
     InterfaceIds::IFunction},
    {"Pellit::Math::CConstantFunction", ClassIds::CConstantFunction, InterfaceIds::IFunction},
    {"Pellit::Audio::DSP::Functions::CMonoQuadGain", ClassIds::CMonoQuadGain, InterfaceIds::IFunction},
    {"Pellit::Audio::DSP::Functions::CMonoQuadPhaseShift", ClassIds::CMonoQuadPhaseShift, InterfaceIds::IFunction},
    {"TFunctionsOperation over Pellit::Math::FunctionsLibrary::Sum", ClassIds::FunctionsOperation_Sum,
     InterfaceIds::IFunction},
    {"TFunctionsOperation over Pellit::Math::FunctionsLibrary::Difference", ClassIds::FunctionsOperation_Difference,
     InterfaceIds::IFunction},
    {"TFunctionsOperation over Pellit::Math::FunctionsLibrary::Division", ClassIds::FunctionsOperation_Division,
     InterfaceIds::IFunction},
    {"TFunctionsOperation over Pellit::Math::FunctionsLibrary::Product", ClassIds::FunctionsOperation_Product,
     InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Abs", ClassIds::Function_Abs, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Ceil", ClassIds::Function_Ceil, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Cos", ClassIds::Function_Cos, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Cosh", ClassIds::Function_Cosh, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Exp", ClassIds::Function_Exp, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Floor", ClassIds::Function_Floor, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::FromdB", ClassIds::Function_FromdB, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Identity", ClassIds::Function_Identity, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Log", ClassIds::Function_Log, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Negate", ClassIds::Function_Negate, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::NormExp1", ClassIds::Function_NormExp1, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::NormExp2", ClassIds::Function_NormExp2, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::NormExp3", ClassIds::Function_NormExp3, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::NormExp", ClassIds::Function_NormExp, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::NormLog1", ClassIds::Function_NormLog1, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::NormLog2", ClassIds::Function_NormLog2, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::NormLog3", ClassIds::Function_NormLog3, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::NormLog", ClassIds::Function_NormLog, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Not", ClassIds::Function_Not, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Round", ClassIds::Function_Round, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Sin", ClassIds::Function_Sin, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Sinh", ClassIds::Function_Sinh, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Square", ClassIds::Function_Square, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::SquareRoot", ClassIds::Function_SquareRoot,
     InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Tan", ClassIds::Function_Tan, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::Tanh", ClassIds::Function_Tanh, InterfaceIds::IFunction},
    {"TFunction over Pellit::Math::FunctionsLibrary::TodB", ClassIds::Function_TodB, InterfaceIds::IFunction},
    {"Pellit::Math::CSweptValues", ClassIds::CSweptValues, InterfaceIds::IFunction},
    {"Pellit::Math::CFunctionsCombination", ClassIds::CFunctionsCombination, InterfaceIds::IFunction},
    {"Pellit::Math::CFunctionsComposition", ClassIds::CFunctionsComposition, InterfaceIds::IFunction},
    {"Pellit::Math::CFunctionProxy", ClassIds::CFunctionProxy, InterfaceIds::IFunction},
    {"Pellit::Audio::DSP::Functions::CTodBFunction", ClassIds::CTodBFunction, InterfaceIds::IFunction},
    {"TCircularLUTFunction over a TLookupTable of float with TConstrainedSplineInterpolator",
     ClassIds::CircularLUTFunction_Float_ConstrainedSpline, InterfaceIds::IFunction},
    {"TCircularLUTFunction over a TLookupTable of float with TLinearInterpolator",
     ClassIds::CircularLUTFunction_Float_Linear, InterfaceIds::IFunction},
    {"TCircularLUTFunction over a TLookupTable of float with TNearestInterpolator",
     ClassIds::CircularLUTFunction_Float_Nearest, InterfaceIds::IFunction},
    {"TCircularLUTFunction over a TLookupTable of double with TConstrainedSplineInterpolator",
     ClassIds::CircularLUTFunction_Double_ConstrainedSpline, InterfaceIds::IFunction},
    {"TDeprecatedCircularLUTFunction over a TLookupTable of float with TConstrainedSplineInterpolator",
     ClassIds::DeprecatedCircularLUTFunction_Float_ConstrainedSpline, InterfaceIds::IFunction},
    {"TLUTFunction over a TLookupTable of float with TConstrainedSplineInterpolator",
     ClassIds::LUTFunction_Float_ConstrainedSpline, InterfaceIds::IFunction},
    {"TLUTFunction over a TLookupTable of float with TLinearInterpolator", ClassIds::LUTFunction_Float_Linear,
     InterfaceIds::IFunction},
    {"TLUTFunction over a TLookupTable of float with TNearestInterpolator", ClassIds::LUTFunction_Float_Nearest,
     InterfaceIds::IFunction},
    {"TLUTFunction over a TLookupTable of double with TConstrainedSplineInterpolator",
     ClassIds::LUTFunction_Double_ConstrainedSpline, InterfaceIds::IFunction},
    {"TLUTFunction over a TLookupTable of double with TLinearInterpolator", ClassIds::LUTFunction_Double_Linear,
     InterfaceIds::IFunction},
    {"TLUTFunction over a TLookupTable of double with TNearestInterpolator", ClassIds::LUTFunction_Double_Nearest,
     InterfaceIds::IFunction},
    {"Pellit::Math::CConstantBinaryFunction", ClassIds::CConstantBinaryFunction, InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::And", ClassIds::BinaryFunction_And,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Average", ClassIds::BinaryFunction_Average,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Difference", ClassIds::BinaryFunction_Difference,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Distance", ClassIds::BinaryFunction_Distance,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Division", ClassIds::BinaryFunction_Division,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Equality", ClassIds::BinaryFunction_Equality,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::GreaterThan", ClassIds::BinaryFunction_GreaterThan,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::GreaterThanEqual", ClassIds::BinaryFunction_GreaterThanEqual,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::LowerThan", ClassIds::BinaryFunction_LowerThan,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::LowerThanEqual", ClassIds::BinaryFunction_LowerThanEqual,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Max", ClassIds::BinaryFunction_Max,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Min", ClassIds::BinaryFunction_Min,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Module", ClassIds::BinaryFunction_Module,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Modulo", ClassIds::BinaryFunction_Modulo,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::NotEqual", ClassIds::BinaryFunction_NotEqual,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Or", ClassIds::BinaryFunction_Or,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Power", ClassIds::BinaryFunction_Power,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Product", ClassIds::BinaryFunction_Product,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Sum", ClassIds::BinaryFunction_Sum,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::X", ClassIds::BinaryFunction_X,
     InterfaceIds::IBinaryFunction},
    {"TBinaryFunction over Pellit::Math::FunctionsLibrary::Y", ClassIds::BinaryFunction_Y,
     InterfaceIds::IBinaryFunction},
    {"Pellit::Math::CSweptCurvesFunction", ClassIds::CSweptCurvesFunction, InterfaceIds::IBinaryFunction},
    {"Pellit::Math::CBinaryFunctionsCombination", ClassIds::CBinaryFunctionsCombination, InterfaceIds::IBinaryFunction},
    {"Pellit::Math::CBinaryFunctionComposition", ClassIds::CBinaryFunctionComposition, InterfaceIds::IBinaryFunction},
    {"Pellit::Math::CBinaryFunctionProxy", ClassIds::CBinaryFunctionProxy, InterfaceIds::IBinaryFunction},
    {"Pellit::Math::CConstant", ClassIds::CConstant, InterfaceIds::IConstant},
    {"Pellit::Math::CConstantsCombination", ClassIds::CConstantsCombination, InterfaceIds::IConstant},
    {"Pellit::Math::CConstantComposition", ClassIds::CConstantComposition, InterfaceIds::IConstant},
    {"Pellit::DataModel::Objects::CEmptyDynamicPropertyValue", ClassIds::CEmptyDynamicPropertyValue,
     InterfaceIds::IDynamicPropertyValue},
    {"CSubSkinPersistentData", ClassIds::CSubSkinPersistentData, InterfaceIds::IDynamicPropertyValue},
    {"Pellit::Audio::PluginHost::CParamsMappingTable", ClassIds::CParamsMappingTable,
     InterfaceIds::IDynamicPropertyValue},
    {"Pellit::Audio::PluginHost::CMIDIRoutingTable", ClassIds::CMIDIRoutingTable, InterfaceIds::IDynamicPropertyValue},
    {"Pellit::Audio::VSTHost::CVSTPluginPropertyValue", ClassIds::CVSTPluginPropertyValue,
     InterfaceIds::IDynamicPropertyValue},
    {"Pellit::Audio::VST3Host::CVST3PluginPropertyValue", ClassIds::CVST3PluginPropertyValue,
     InterfaceIds::IDynamicPropertyValue},
    {"Pellit::Audio::VSTHost::CVSTPluginPropertyValue", ClassIds::CVSTPluginPropertyValue,
     InterfaceIds::IAudioPluginPropertyValue},
    {"Pellit::Audio::VST3Host::CVST3PluginPropertyValue", ClassIds::CVST3PluginPropertyValue,
     InterfaceIds::IAudioPluginPropertyValue},
    {"Pellit::Serialization::CDataBuffer", ClassIds::CDataBuffer, ClassIds::CDataBuffer},
    {"char", ClassIds::PlainChar, ClassIds::PlainChar},
    {"float", ClassIds::PlainFloat, ClassIds::PlainFloat},
    {"double", ClassIds::PlainDouble, ClassIds::PlainDouble},
};

// Number of rows, worked out at compile time from the array's size, so it follows when a row is
// added or removed. With three 8-byte pointers a row takes 24 bytes, and 94 rows give 2256 / 24 =
// 94. This needs the array itself: applied to a pointer to its first row, the same expression
// would divide the size of a pointer.
inline constexpr int StartUpRegistrationsCount =
    static_cast<int>(sizeof(StartUpRegistrations) / sizeof(StartUpRegistrations[0]));

} // namespace Pellit::Runtime
